#include "web/site/shelf_site.h"

#include "common/error.h"
#include "web/rules/page.h"
#include "web/rules/request_rules.h"

namespace scores::web {

Response ShelfSite::Answer(const Request& request) const {
  bool page = false;
  Response response = [&] {
    const DoorVerdict door = AtTheDoor(request, setup_.port, setup_.secret);
    if (door.refused) return *door.refused;
    const std::string_view rest = door.rest;
    if (std::optional<Response> refused = RefusedUnlessReading(request)) return *refused;
    const std::string own(kOwnFolder);
    if (rest.empty()) {
      page = true;
      std::vector<ShelfItem> items;
      for (const ShelfGame& game : ScanShelf(setup_.folder)) items.push_back({game.name, game.version, game.projector});
      Response answer = TextAnswer(200, "text/html; charset=utf-8", ShelfHtml(setup_.title, items));
      answer.headers.emplace_back("Content-Security-Policy", std::string(PagePolicy()));
      return answer;
    }
    if (rest == own + "shelf.css") return TextAnswer(200, "text/css; charset=utf-8", std::string(ShelfStyle()));
    if (const std::string play = own + "play/"; rest.starts_with(play)) return Play(rest.substr(play.size()));
    return StatusAnswer(404, "Not found.");
  }();
  AddCommonHeaders(response, request, page);
  return response;
}

Response ShelfSite::Play(std::string_view name) const {
  // Looked up afresh: the link may be older than the shelf's content.
  for (const ShelfGame& game : ScanShelf(setup_.folder)) {
    if (game.name != name) continue;
    try {
      Response moved = StatusAnswer(303, "");
      moved.headers.emplace_back("Location", setup_.open_game(game));
      return moved;
    } catch (const Error& error) {
      return StatusAnswer(500, "The game cannot be played: " + error.text());
    }
  }
  return StatusAnswer(404, "This game is no longer on the shelf.");
}

}  // namespace scores::web
