#pragma once

// How long a client may take to send a request: the HTTP library's timeout
// counts silence only, so a client that sends a header line now and then
// would keep its connection, and enough of them the page, for ever. Each
// open connection's current head (the first and every later one on a
// kept-alive connection) and body has a deadline; Sweep, called now and then
// beside the server, shuts down the sockets that are overdue, and the
// library then closes them as it closes any connection whose peer went.
// Where the server is crowded (more than three quarters of its connections
// taken), a connection whose request has not even started (its request line
// not in) a second after it opened or after its last answer is overdue too:
// sockets that connect and wait, again and again, then hold the door for a
// second each, not five.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace scores::web {

inline constexpr std::chrono::seconds kHeadTime{5};
inline constexpr std::chrono::seconds kBodyTime{10};
inline constexpr std::chrono::seconds kCrowdedStartTime{1};

class HeadDeadlines {
 public:
  using Clock = std::chrono::steady_clock;
  using Connection = const void*;  // the library's, as a key only
  using Now = std::function<Clock::time_point()>;
  using ShutDown = std::function<void(std::uintptr_t socket)>;

  // With the clock it reads and what it does to an overdue socket (the
  // platform's shutdown, in the server).
  HeadDeadlines(Now now, ShutDown shut_down) : now_(std::move(now)), shut_down_(std::move(shut_down)) {}

  // A connection opened on the socket: its first head starts coming.
  void Opened(Connection connection, std::uintptr_t socket);
  // The request line is in: the request has started.
  void LineIn(Connection connection);
  // The head is in; the body, where there is one, starts coming now.
  void HeadIn(Connection connection);
  // The request is in: however long its answer takes, no limit runs.
  void BodyIn(Connection connection);
  // The answer is out: the next head on a kept-alive connection starts now.
  void RequestDone(Connection connection);
  // Before the library closes the socket, so that it is never shut down
  // once its number may name another connection.
  void Closed(Connection connection);

  // Shuts down each socket whose deadline has passed, once; where the
  // server is crowded, also each whose request has not started in time.
  void Sweep(bool crowded = false);

 private:
  struct Head {
    std::uintptr_t socket = 0;
    std::optional<Clock::time_point> due;
    Clock::time_point waiting_since;  // for its request to start
    bool started = false;             // its request line is in
  };

  void Expect(Connection connection, std::optional<Clock::duration> within);

  Now now_;
  ShutDown shut_down_;
  std::mutex mutex_;
  std::map<Connection, Head> heads_;
};

}  // namespace scores::web
