#pragma once

// What the shelf answers: its page, which lists the games below its folder
// afresh at every visit, and for each game a link that starts the game's own
// server (its own port and secret, so its own origin) and leads there. The
// shelf itself carries out no command and serves no file of the games: a
// game reached on the shelf's origin could reach every other one.

#include <cstdint>
#include <functional>
#include <string>

#include "web/rules/exchange.h"
#include "web/site/shelf_scan.h"

namespace scores::web {

struct ShelfSetup {
  std::string secret;
  std::uint16_t port = 0;
  std::string folder;  // the shelf's folder, as the user named it
  std::string title;   // its name, the page's heading
  // Starts the game's server, or finds it running; its page's address.
  // Raises the program's Error where the game cannot be played.
  std::function<std::string(const ShelfGame&)> open_game;
};

class ShelfSite {
 public:
  explicit ShelfSite(ShelfSetup setup) : setup_(std::move(setup)) {}

  Response Answer(const Request& request) const;
  const std::string& secret() const { return setup_.secret; }

 private:
  Response Play(std::string_view name) const;

  ShelfSetup setup_;
};

}  // namespace scores::web
