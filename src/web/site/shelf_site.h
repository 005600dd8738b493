#pragma once

// What the shelf answers: its page, which lists the games below its folder
// afresh at every visit, and for each game a link that opens the game on an
// origin of its own (its own port and secret) and leads there. The shelf
// itself carries out no command and serves no file of the games: a game
// reached on the shelf's origin could reach every other one.
//
// A game started from the shelf is led to with "#shelf" after its address,
// which its page takes as the sign that the browser's Back leads to the
// shelf (the shelf's address itself is never handed to a game).
//
// A visit's scan may take seconds on a large tree, so its page is made later,
// on the shelf's own worker, while other requests are answered; a visit that
// comes while a scan runs gets that scan's page. A click looks the game up in
// the last scan and looks at that one file again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "web/rules/exchange.h"
#include "web/site/shelf_scan.h"

namespace scores::web {

struct ShelfSetup {
  std::string secret;
  std::uint16_t port = 0;
  std::string folder;  // the shelf's folder, as the user named it
  std::string title;   // its name, the page's heading
  // Opens the game's origin, or finds it open; its page's address. Raises
  // the program's Error where the game cannot be played.
  std::function<std::string(const ShelfGame&)> open_game;
  // The folder's real path, whose list of the games played last the page
  // shows on top and each start adds to; none kept where empty.
  std::string real_folder;
  // Where a line for the user goes (a list that could not be kept);
  // standard error where empty.
  std::function<void(const std::string&)> log;
};

class ShelfSite {
 public:
  explicit ShelfSite(ShelfSetup setup) : setup_(std::move(setup)) {}

  // Called on the server's threads at once.
  Response Answer(const Request& request);
  const std::string& secret() const { return setup_.secret; }

 private:
  using Clock = std::chrono::steady_clock;

  // A scan that ended after the moment: the last one, or a new one.
  std::shared_ptr<const ShelfScan> ScanSince(Clock::time_point asked);
  // The page of the scan, with a notice for the player where there is one.
  Response Page(const ShelfScan& scan, const std::string& notice, int status) const;
  Response Play(std::string_view name);
  void Log(const std::string& line) const;

  ShelfSetup setup_;
  std::mutex mutex_;
  std::shared_ptr<const ShelfScan> last_;  // none before the first visit
  Clock::time_point last_ended_{};
};

}  // namespace scores::web
