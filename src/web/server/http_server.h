#pragma once

// The HTTP server around the sites, each a function from request to answer
// on a listening socket (an origin) of its own: one libmicrohttpd daemon,
// whose one thread serves the files of every site, one thread that takes the
// connections of every listening socket and hands each to the daemon, one
// that cuts connections whose requests are overdue, and a command queue
// beside them that carries out the movies' commands one at a time, each
// site's in the order they came, while their connections wait suspended. A
// shelf's games thus cost a listening socket each, not threads. The library
// bounds the request line and headers (431 past its memory for them),
// answers a malformed request with 400 and drops silent connections; this
// layer bounds the body and the time a request may take to come.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/web_platform.h"
#include "web/rules/exchange.h"
#include "web/server/command_queue.h"
#include "web/server/head_deadlines.h"
#include "web/server/library_log.h"
#include "web/server/ticker.h"

struct MHD_Connection;
struct MHD_Daemon;

namespace scores::web {

// Every site's connections together. A browser keeps about six open to each
// page it shows; the rest is room for a local user's sockets that connect
// and wait, which are cut sooner once three quarters of it is taken. Each
// costs a descriptor (two while a file is served to it) and at most the
// library's memory for a head (kHeaderMemory, 32 KiB): 1,024 of them 32 MiB.
inline constexpr unsigned kMostConnections = 1024;
// The descriptors a shelf keeps free for the connections of the games it
// has open (a page keeps about six, and a file may be served to each) and a
// command's few: a game more is opened only where these are left.
inline constexpr std::size_t kDescriptorsKept = 160;

class HttpServer {
 public:
  using Answer = std::function<Response(const Request&)>;
  // Which thread carries out what a site leaves to be done later: the one
  // of the movies' commands, in a lane of the site's own; or one of the
  // site's own (a shelf's scans, which must not hold a game's entry back).
  enum class Worker { kCommands, kOwn };

  HttpServer();
  // Stops: takes no more connections, lets the command under way finish,
  // answers the queued ones with their 503 and the suspended connections
  // with their answers, then closes every connection; what the answers hold
  // goes last.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Serves the answer on the listening socket (which it takes over) from now
  // on, until the server goes. Any thread may call it.
  void Serve(std::uintptr_t listening_socket, Answer answer, Worker worker = Worker::kCommands);

 private:
  struct Pending;
  struct Served;

  // Hands the request's command to its site's queue; its connection waits
  // suspended until the answer is in.
  void Defer(MHD_Connection* connection, const Served& site, Pending& pending, Response later);
  void CommandDone();
  // The site of the connections that come to the port; none where no site
  // is served there.
  const Served* SiteAt(std::uint16_t port);
  void Accept();

  std::mutex sites_mutex_;
  std::map<std::uint16_t, std::unique_ptr<Served>> sites_;  // by port; first: goes after the daemon has stopped
  std::atomic<unsigned> connections_{0};  // handed to the daemon and not yet closed; before the sweeper, which reads it
  LibraryLog log_;
  HeadDeadlines deadlines_;
  Ticker sweeper_;  // sweeps the deadlines
  std::mutex commands_mutex_;
  std::condition_variable commands_answered_;
  int open_commands_ = 0;  // handed to a queue, their answers not yet sent
  MHD_Daemon* daemon_ = nullptr;
  CommandQueue commands_;  // after the daemon: stopped first, while the connections are still there
  platform::Listeners listeners_;
  std::thread acceptor_;  // last: it starts once the rest is made
};

}  // namespace scores::web
