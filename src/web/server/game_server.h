#pragma once

// One game served: its site on a listening socket of its own, with a secret
// of its own, so that every game has an origin of its own, all on the one
// server of the process.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_platform.h"
#include "web/server/http_server.h"
#include "web/site/movie_source.h"

namespace scores::web {

struct ServedGame {
  std::string address;  // the page's, http://127.0.0.1:PORT/SECRET/
  std::string folder;   // the folder that holds the game's tables: its own, or where they are kept
};

// Listens on 127.0.0.1 at the port (0: a free one) and serves the movie with
// Ruffle (whose folder every game shares) from its folder on the server,
// which keeps the game's site until it goes; its commands write nothing in
// the folders other games own (a shelf's, game_folders.h). A port that
// cannot be had raises the program's Error, which names it.
ServedGame ServeGame(HttpServer& server, MovieSource movie, std::shared_ptr<const platform::Folder> ruffle,
                     std::uint16_t port, std::vector<std::string> owned_by_others = {});

// A socket listening on 127.0.0.1 at the port (0: a free one); one that
// cannot be had raises the program's Error, which names the port.
std::unique_ptr<platform::ListeningSocket> Listen(std::uint16_t port);

// A random secret of 128 bits, in hex.
std::string NewSecret();

}  // namespace scores::web
