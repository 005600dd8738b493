#pragma once

// One game served: its site on a listening socket of its own, with a secret
// of its own, so that every game has an origin of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/web_platform.h"
#include "web/server/http_server.h"
#include "web/site/movie_source.h"
#include "web/site/site.h"

namespace scores::web {

class GameServer {
 public:
  // Listens on 127.0.0.1 at the port (0: a free one) and serves the movie
  // with Ruffle from its folder. A port that cannot be had raises the
  // program's Error, which names it.
  GameServer(MovieSource movie, const std::string& ruffle_folder, std::uint16_t port);

  // The page's address, http://127.0.0.1:PORT/SECRET/.
  const std::string& address() const { return address_; }
  // The folder that holds the game's tables.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<Site> site_;
  std::string address_;
  std::unique_ptr<HttpServer> server_;  // last: stops before the site goes
};

// A socket listening on 127.0.0.1 at the port (0: a free one); one that
// cannot be had raises the program's Error, which names the port.
std::unique_ptr<platform::ListeningSocket> Listen(std::uint16_t port);

// A random secret of 128 bits, in hex.
std::string NewSecret();

}  // namespace scores::web
