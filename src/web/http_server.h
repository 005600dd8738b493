#pragma once

// The HTTP server around a Site: libmicrohttpd, on one thread, so that the
// movie's commands run one at a time and in the order they came. The
// library bounds the request line and headers (431 past its memory for
// them), answers a malformed request with 400 and drops idle connections;
// this layer bounds the body.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "web/site.h"

struct MHD_Daemon;

namespace scores::web {

inline constexpr std::size_t kLongestBody = 64 * 1024;

class HttpServer {
 public:
  // Serves on the listening socket (which it takes over) until it goes.
  HttpServer(std::uintptr_t listening_socket, std::function<Response(const Request&)> answer);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

 private:
  std::function<Response(const Request&)> answer_;
  MHD_Daemon* daemon_ = nullptr;
};

}  // namespace scores::web
