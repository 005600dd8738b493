#pragma once

// The HTTP server around a site, a function from request to answer:
// libmicrohttpd, whose one thread serves files, and a command queue beside
// it that carries out the movie's commands one at a time, in the order they
// came, while their connections wait suspended. The library bounds the request line and headers (431 past
// its memory for them), answers a malformed request with 400 and drops
// silent connections; this layer bounds the body and the time a request
// may take to come.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "web/rules/exchange.h"
#include "web/server/command_queue.h"
#include "web/server/head_deadlines.h"
#include "web/server/library_log.h"
#include "web/server/ticker.h"

struct MHD_Connection;
struct MHD_Daemon;

namespace scores::web {

class HttpServer {
 public:
  // Serves on the listening socket (which it takes over) until it goes.
  HttpServer(std::uintptr_t listening_socket, std::function<Response(const Request&)> answer);
  // Stops: takes no more connections, lets the command under way finish,
  // answers the queued ones with their 503 and the suspended connections
  // with their answers, then closes every connection.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

 private:
  struct Pending;

  // Hands the request's command to the queue; its connection waits
  // suspended until the answer is in.
  void Defer(MHD_Connection* connection, Pending& pending, Response later);
  void CommandDone();

  std::function<Response(const Request&)> answer_;
  LibraryLog log_;
  HeadDeadlines deadlines_;
  Ticker sweeper_;  // sweeps the deadlines
  std::mutex commands_mutex_;
  std::condition_variable commands_answered_;
  int open_commands_ = 0;  // handed to the queue, their answers not yet sent
  MHD_Daemon* daemon_ = nullptr;
  CommandQueue commands_;  // after the daemon: stopped first, while the connections are still there
};

}  // namespace scores::web
