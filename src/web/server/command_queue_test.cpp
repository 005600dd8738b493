// The command queue: one job at a time, each lane's in the order posted, the
// lanes taking turns; at a stop the job under way finishes and every other
// is refused, none lost or run twice.

#include "web/server/command_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace scores::web {
namespace {

// What happened to the jobs, in order, as one line.
class Record {
 public:
  void Add(const std::string& what) {
    const std::lock_guard lock(mutex_);
    text_ += what + " ";
  }
  std::string Text() {
    const std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

CommandQueue::Job Job(
    Record& record, const std::string& name, std::function<void()> first = [] {}) {
  return {.run =
              [&record, name, first] {
                record.Add(name + "<");
                first();
                record.Add(">" + name);
              },
          .refuse = [&record, name] { record.Add(name + "!"); }};
}

TEST(CommandQueue, RunsOneAtATimeInTheOrderPosted) {
  Record record;
  {
    CommandQueue queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.Post(1, Job(record, "a", [released] { released.wait(); }));
    for (const char* name : {"b", "c", "d"}) queue.Post(1, Job(record, name));
    release.set_value();
    std::promise<void> last;
    queue.Post(1, {.run = [&last] { last.set_value(); }, .refuse = [] {}});
    last.get_future().wait();
  }
  EXPECT_EQ(record.Text(), "a< >a b< >b c< >c d< >d ");
}

// A lane with many jobs queued (a batch file of thousands of calls) takes
// turns with the others: a second game's job runs after one more of the
// first's, not after all of them.
TEST(CommandQueue, LanesTakeTurns) {
  Record record;
  {
    CommandQueue queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    queue.Post(1, Job(record, "a1", [&started, released] {
                 started.set_value();
                 released.wait();
               }));
    started.get_future().wait();  // a1 under way, its lane empty again
    for (const char* name : {"a2", "a3", "a4"}) queue.Post(1, Job(record, name));
    queue.Post(2, Job(record, "b1"));
    queue.Post(2, Job(record, "b2"));
    queue.Post(3, Job(record, "c1"));
    release.set_value();
    std::promise<void> last;
    queue.Post(1, {.run = [&last] { last.set_value(); }, .refuse = [] {}});
    last.get_future().wait();
  }
  EXPECT_EQ(record.Text(), "a1< >a1 a2< >a2 b1< >b1 c1< >c1 a3< >a3 b2< >b2 a4< >a4 ");
}

TEST(CommandQueue, AtAStopFinishesTheJobUnderWayAndRefusesTheRest) {
  Record record;
  CommandQueue queue;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  queue.Post(1, Job(record, "a", [&started, released] {
               started.set_value();
               released.wait();
             }));
  queue.Post(1, Job(record, "b"));
  queue.Post(2, Job(record, "c"));
  started.get_future().wait();
  std::thread stopping([&queue] { queue.Stop(); });
  // The queued ones are refused while the one under way still runs.
  for (;;) {
    if (record.Text() == "a< b! c! ") break;
    std::this_thread::yield();
  }
  release.set_value();
  stopping.join();
  queue.Post(1, Job(record, "d"));  // after the stop: refused at once
  EXPECT_EQ(record.Text(), "a< b! c! >a d! ");
}

}  // namespace
}  // namespace scores::web
