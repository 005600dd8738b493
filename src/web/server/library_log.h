#pragma once

// What the HTTP library says, on standard error, without flooding it: any
// local user can make the library speak (a malformed request, a socket
// flood), and the player's terminal must stay readable. Each kind of
// message (the library's format) is written at most once a minute, with the
// count of those of its kind left out since; that a client went away is
// not written at all, as it is no fault of the server.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace scores::web {

inline constexpr std::chrono::seconds kLogInterval{60};

class LibraryLog {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using Write = std::function<void(const std::string& line)>;

  LibraryLog(Now now, Write write) : now_(std::move(now)), write_(std::move(write)) {}

  // A message of the library: its format, which names its kind, and its
  // text as the library filled it in. Called on the library's threads.
  void Message(std::string_view format, std::string_view text);

 private:
  struct Kind {
    Clock::time_point written;
    unsigned left_out = 0;
  };

  Now now_;
  Write write_;
  std::mutex mutex_;
  std::map<std::string, Kind, std::less<>> kinds_;  // the library's formats: a few dozen at most
};

// Whether the library's message (its format) says that a client closed its
// connection or stopped taking its answer.
bool ClientWentAway(std::string_view format);

}  // namespace scores::web
