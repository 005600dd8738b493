/*
 * Answers a shelf's requests: the list of its games, the style sheet, and play links that open a
 * game and send the browser on to it. Answer lets Site::RefusedOutright check the request and cut
 * the path down to what follows the secret, then chooses by that; Site::AddCommonHeaders completes
 * every outcome, refusals included. The folder is scanned for each list and again in Play, so
 * nothing is remembered between requests.
 */
#include "web/shelf_site.h"

#include "common/error.h"
#include "web/page.h"

namespace scores::web {
namespace {

Response Text(int status, std::string_view content_type, std::string body) {
  Response response;
  response.status = status;
  response.content_type = content_type;
  response.body = std::move(body);
  return response;
}

}  // namespace

Response ShelfSite::Answer(const Request& request) const {
  bool page = false;
  // The lambda lets each case return early and still pass through the common headers below.
  Response response = [&] {
    std::string_view rest;
    if (std::optional<Response> refused = Site::RefusedOutright(request, setup_.port, setup_.secret, rest)) {
      return *refused;
    }
    if (request.method != "GET" && request.method != "HEAD") {
      Response refused = Text(405, "text/plain; charset=utf-8", "Only GET and HEAD.\n");
      refused.headers.emplace_back("Allow", "GET, HEAD");
      return refused;
    }
    const std::string own(kOwnFolder);
    if (rest.empty()) {
      // The list brings its own policy; without this flag it would get the sandbox of plain files
      // as well.
      page = true;
      std::vector<ShelfItem> items;
      for (const ShelfGame& game : ScanShelf(setup_.folder)) items.push_back({game.name, game.version, game.projector});
      Response answer = Text(200, "text/html; charset=utf-8", ShelfHtml(setup_.title, items));
      answer.headers.emplace_back("Content-Security-Policy", std::string(PagePolicy()));
      return answer;
    }
    if (rest == own + "shelf.css") return Text(200, "text/css; charset=utf-8", std::string(ShelfStyle()));
    if (const std::string play = own + "play/"; rest.starts_with(play)) return Play(rest.substr(play.size()));
    return Text(404, "text/plain; charset=utf-8", "Not found.\n");
  }();
  Site::AddCommonHeaders(response, request, page);
  return response;
}

Response ShelfSite::Play(std::string_view name) const {
  // Looked up afresh: the link may be older than the shelf's content.
  for (const ShelfGame& game : ScanShelf(setup_.folder)) {
    if (game.name != name) continue;
    // An Error from open_game becomes a 500 with its text, so the player reads the reason in place
    // of the game.
    try {
      // 303 makes the browser fetch the game's address with GET.
      Response moved = Text(303, "text/plain; charset=utf-8", "\n");
      moved.headers.emplace_back("Location", setup_.open_game(game));
      return moved;
    } catch (const Error& error) {
      return Text(500, "text/plain; charset=utf-8", "The game cannot be played: " + error.text() + "\n");
    }
  }
  return Text(404, "text/plain; charset=utf-8", "This game is no longer on the shelf.\n");
}

}  // namespace scores::web
