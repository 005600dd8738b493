// What of the HTTP library's messages reaches standard error: each kind once
// a minute with the count left out, a client's going away never.

#include "web/server/library_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scores::web {
namespace {

using std::chrono::seconds;

TEST(LibraryLog, EachKindOnceAMinuteWithTheCountLeftOut) {
  // The log reads this variable by reference through its clock, so setting it moves the time
  // without waiting.
  LibraryLog::Clock::time_point now{};
  std::vector<std::string> lines;
  LibraryLog log([&now] { return now; }, [&lines](const std::string& line) { lines.push_back(line); });
  const char* const kMalformed = "Failed to parse the request line %s.\n";
  const char* const kLimit = "Server reached connection limit. Closing inbound connection.\n";
  // One log goes through all steps, so the time and count of each kind carry over from row to row:
  // their order matters, and an inserted row can change the text expected further down.
  struct Step {
    int at_s;
    const char* format;
    std::string text;
    std::string line;  // written, or empty where nothing is
  };
  const std::string says = "scores-web: the HTTP library says: ";
  // The second row is written one second after the first because it is of another kind. At 60 s
  // the interval is just over, as only less than 60 s holds a line back, and the rows at 2 and 59
  // s make the count 2; the escape character comes out as a question mark. The row at 200 s counts
  // the one at 61 s, and at 400 s nothing was left out, so no count is added.
  const Step steps[] = {
      {0, kMalformed, "Failed to parse the request line a.\n", says + "Failed to parse the request line a."},
      {1, kLimit, "Server reached connection limit. Closing inbound connection.\n",
       says + "Server reached connection limit. Closing inbound connection."},
      {2, kMalformed, "Failed to parse the request line b.\n", ""},
      {59, kMalformed, "Failed to parse the request line c.\n", ""},
      {60, kMalformed, "Failed to parse the request line \x1B[2Jd.\n",
       says + "Failed to parse the request line ?[2Jd. (2 more like it left out since the last one written)"},
      {61, kMalformed, "Failed to parse the request line e.\n", ""},
      {200, kMalformed, "Failed to parse the request line f.\n",
       says + "Failed to parse the request line f. (1 more like it left out since the last one written)"},
      {400, kMalformed, "Failed to parse the request line g.\n", says + "Failed to parse the request line g."},
      // A client that closed or reset its connection, or stopped reading.
      {500, "Connection was closed by remote side with incomplete request.\n",
       "Connection was closed by remote side with incomplete request.\n", ""},
      {501, "Socket has been disconnected when reading request.\n",
       "Socket has been disconnected when reading request.\n", ""},
      {502, "Failed to send the response body for the request for `%s'. Error: %s\n",
       "Failed to send the response body for the request for `/x'. Error: connection reset\n", ""},
  };
  for (const Step& step : steps) {
    now = LibraryLog::Clock::time_point{} + seconds(step.at_s);
    // Emptied so that each step is compared with its own output only.
    lines.clear();
    log.Message(step.format, step.text);
    // The whole list is compared, so a line too many fails as well as a missing one.
    EXPECT_EQ(lines, step.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.line})
        << "at " << step.at_s << " s";
  }
}

}  // namespace
}  // namespace scores::web
