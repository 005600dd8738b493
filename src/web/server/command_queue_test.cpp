// The command queue: one job at a time, in the order posted; at a stop the
// job under way finishes and every other is refused, none lost or run twice.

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
    queue.Post(Job(record, "a", [released] { released.wait(); }));
    for (const char* name : {"b", "c", "d"}) queue.Post(Job(record, name));
    release.set_value();
    std::promise<void> last;
    queue.Post({.run = [&last] { last.set_value(); }, .refuse = [] {}});
    last.get_future().wait();
  }
  EXPECT_EQ(record.Text(), "a< >a b< >b c< >c d< >d ");
}

TEST(CommandQueue, AtAStopFinishesTheJobUnderWayAndRefusesTheRest) {
  Record record;
  CommandQueue queue;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  queue.Post(Job(record, "a", [&started, released] {
    started.set_value();
    released.wait();
  }));
  queue.Post(Job(record, "b"));
  queue.Post(Job(record, "c"));
  started.get_future().wait();
  std::thread stopping([&queue] { queue.Stop(); });
  // The queued ones are refused while the one under way still runs.
  for (;;) {
    if (record.Text() == "a< b! c! ") break;
    std::this_thread::yield();
  }
  release.set_value();
  stopping.join();
  queue.Post(Job(record, "d"));  // after the stop: refused at once
  EXPECT_EQ(record.Text(), "a< b! c! >a d! ");
}

}  // namespace
}  // namespace scores::web
