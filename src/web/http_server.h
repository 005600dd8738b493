#pragma once

// The HTTP server around a Site: libmicrohttpd, on one thread, so that the
// movie's commands run one at a time and in the order they came. The
// library bounds the request line and headers (431 past its memory for
// them), answers a malformed request with 400 and drops idle connections;
// this layer bounds the body and the time a request head may take to come
// (the library's timeout counts silence only, so a client that sends a
// byte now and then would keep a connection for ever).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "web/site.h"

struct MHD_Daemon;

namespace scores::web {

inline constexpr std::size_t kLongestBody = 64 * 1024;
// A request head (the first and every later one on a kept-alive connection)
// not in by then ends its connection; so does a body not in by its own
// limit after its head.
inline constexpr int kHeadSeconds = 5;
inline constexpr int kBodySeconds = 10;

class HttpServer {
 public:
  // Serves on the listening socket (which it takes over) until it goes.
  HttpServer(std::uintptr_t listening_socket, std::function<Response(const Request&)> answer);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

 private:
  class HeadDeadlines;

  std::function<Response(const Request&)> answer_;
  std::unique_ptr<HeadDeadlines> deadlines_;
  MHD_Daemon* daemon_ = nullptr;
};

}  // namespace scores::web
