// The deadlines of a connection's requests, step by step on a clock the test
// moves: which socket is shut down when, and which never.

#include "web/server/head_deadlines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace scores::web {
namespace {

using std::chrono::milliseconds;
using Clock = HeadDeadlines::Clock;

enum class Step { kOpened, kLineIn, kHeadIn, kBodyIn, kRequestDone, kClosed };

// One call on the deadlines, and the moment the test's clock shows when it is made.
struct Event {
  int at_ms;  // on the test's clock, from its start
  Step step;
};

TEST(HeadDeadlines, EachHeadAndBodyHasItsTimeAndAnAnswerHasNone) {
  struct Case {
    std::string name;
    std::vector<Event> events;  // on one connection
    // Must not lie before the last event, or the clock would run backwards.
    int swept_at_ms;
    // Whether the last sweep shuts the socket; the sweeps between events must never do so.
    bool shut;
    bool crowded = false;  // more than three quarters of the connections taken
  };
  // Taken from the header's constants, so the table follows when a limit changes. The cases sweep
  // one millisecond to either side of a limit, because Sweep's comparison is strict and a sweep
  // exactly at the due time cuts nothing.
  const int head = static_cast<int>(milliseconds(kHeadTime).count());
  const int body = static_cast<int>(milliseconds(kBodyTime).count());
  const int start = static_cast<int>(milliseconds(kCrowdedStartTime).count());
  using enum Step;
  // For the late body, the head is in at 1000 ms, so the body is due at 1000 + 10,000 = 11,000 and
  // the sweep at 11,001 cuts it. With the same events a sweep at 5001 cuts nothing, as the head's
  // due time of 5000 has been replaced. In the crowded cases a line in at 500 ms lifts the
  // one-second limit but not the head's: 4999 passes and 5001 is cut.
  const Case cases[] = {
      {"a first head within its time", {{0, kOpened}}, head - 1, false},
      {"a first head that is late", {{0, kOpened}}, head + 1, true},
      {"a body within its time", {{0, kOpened}, {1000, kHeadIn}}, 1000 + body - 1, false},
      {"a body that is late", {{0, kOpened}, {1000, kHeadIn}}, 1000 + body + 1, true},
      {"the head's time ends once it is in", {{0, kOpened}, {1000, kHeadIn}}, head + 1, false},
      {"an answer that takes long", {{0, kOpened}, {1000, kHeadIn}, {2000, kBodyIn}}, 100'000, false},
      {"the next head within its time",
       {{0, kOpened}, {1000, kHeadIn}, {2000, kBodyIn}, {50'000, kRequestDone}},
       50'000 + head - 1,
       false},
      {"the next head on a kept-alive connection that is late",
       {{0, kOpened}, {1000, kHeadIn}, {2000, kBodyIn}, {50'000, kRequestDone}},
       50'000 + head + 1,
       true},
      {"a second request's body that is late",
       {{0, kOpened}, {1000, kHeadIn}, {2000, kBodyIn}, {3000, kRequestDone}, {4000, kHeadIn}},
       4000 + body + 1,
       true},
      {"a connection closed in time", {{0, kOpened}, {1000, kClosed}}, 100'000, false},
      // Crowded: a request that has not started a second after the
      // connection opened (or after its last answer) is cut; one that has
      // started keeps its times.
      {"crowded: nothing sent for a second", {{0, kOpened}}, start + 1, true, true},
      {"crowded: nothing sent yet within the second", {{0, kOpened}}, start - 1, false, true},
      {"crowded: a request line in, its head still coming", {{0, kOpened}, {500, kLineIn}}, head - 1, false, true},
      {"crowded: the head late all the same", {{0, kOpened}, {500, kLineIn}}, head + 1, true, true},
      {"crowded: a body coming", {{0, kOpened}, {500, kLineIn}, {600, kHeadIn}}, 600 + body - 1, false, true},
      {"crowded: an answer that takes long",
       {{0, kOpened}, {500, kLineIn}, {600, kHeadIn}, {700, kBodyIn}},
       100'000,
       false,
       true},
      {"crowded: a kept-alive connection silent for a second after its answer",
       {{0, kOpened}, {500, kLineIn}, {600, kHeadIn}, {700, kBodyIn}, {50'000, kRequestDone}},
       50'000 + start + 1,
       true,
       true},
      {"crowded: the next request started in time",
       {{0, kOpened}, {500, kLineIn}, {600, kHeadIn}, {700, kBodyIn}, {50'000, kRequestDone}, {50'500, kLineIn}},
       50'000 + head - 1,
       false,
       true},
      {"not crowded: nothing sent for a second", {{0, kOpened}}, start + 1, false, false},
  };
  for (const Case& c : cases) {
    Clock::time_point now{};
    std::vector<std::uintptr_t> shut;
    // Fresh deadlines for each case, so no entry carries over. The callback only notes the number;
    // no real socket is touched.
    HeadDeadlines deadlines([&now] { return now; }, [&shut](std::uintptr_t socket) { shut.push_back(socket); });
    // Only its address matters, as the map's key.
    const int connection = 0;
    for (const Event& event : c.events) {
      now = Clock::time_point{} + milliseconds(event.at_ms);
      switch (event.step) {
        case kOpened: deadlines.Opened(&connection, 42); break;
        case kLineIn: deadlines.LineIn(&connection); break;
        case kHeadIn: deadlines.HeadIn(&connection); break;
        case kBodyIn: deadlines.BodyIn(&connection); break;
        case kRequestDone: deadlines.RequestDone(&connection); break;
        case kClosed: deadlines.Closed(&connection); break;
      }
      // The event is applied first, so an answer done at 50,000 ms has set its new due time before
      // this sweep looks. It is never a crowded sweep, even in the crowded cases.
      deadlines.Sweep();  // as the sweeper may at any time
      // A failure here ends the whole test, so the remaining cases do not run.
      ASSERT_TRUE(shut.empty()) << c.name << ": shut at " << event.at_ms << " ms";
    }
    now = Clock::time_point{} + milliseconds(c.swept_at_ms);
    deadlines.Sweep(c.crowded);
    // Comparing the whole list also catches a socket shut twice or a wrong number.
    EXPECT_EQ(shut, c.shut ? std::vector<std::uintptr_t>{42} : std::vector<std::uintptr_t>{}) << c.name;
  }
}

TEST(HeadDeadlines, AnOverdueSocketIsShutOnceAndOnlyItsOwn) {
  Clock::time_point now{};
  std::vector<std::uintptr_t> shut;
  HeadDeadlines deadlines([&now] { return now; }, [&shut](std::uintptr_t socket) { shut.push_back(socket); });
  // Three variables, for three distinct addresses as keys.
  const int slow = 0, quick = 0, unknown = 0;
  deadlines.Opened(&slow, 7);
  deadlines.Opened(&quick, 8);
  deadlines.HeadIn(&unknown);  // a connection never opened is no one's deadline
  now += milliseconds(1000);
  deadlines.HeadIn(&quick);
  // The clock now stands at 6000 ms. The slow connection's head was due at 5000, while the quick
  // one's body has until 11,000.
  now += kHeadTime;
  deadlines.Sweep();
  // The first sweep cleared the due time, so this one must pass over socket 7 although its entry
  // is still in the map.
  deadlines.Sweep();
  EXPECT_EQ(shut, std::vector<std::uintptr_t>{7});
}

}  // namespace
}  // namespace scores::web
