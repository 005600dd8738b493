/*
 * Answers the requests of one shelf. Answer checks the door and the method, then picks by path
 * between the list page, its style and script, and the start of a game. The list page is only
 * prepared there: the command left in the response scans through ScanSince and renders with Page,
 * while Play looks a name up in the last stored scan and redirects to the address open_game gives.
 * The threads share last_ and last_ended_, guarded by mutex_; a stored scan is const, so it is
 * read without the lock. Until one is stored, Play finds no game.
 */
#include "web/site/shelf_site.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <system_error>

#include "common/error.h"
#include "web/rules/page.h"
#include "web/rules/request_rules.h"
#include "web/site/movie_source.h"
#include "web/site/played_last.h"

namespace scores::web {

Response ShelfSite::Answer(const Request& request) {
  Response response = [&] {
    const DoorVerdict door = AtTheDoor(request, setup_.port, setup_.secret);
    if (door.refused) return *door.refused;
    const std::string_view rest = door.rest;
    if (std::optional<Response> refused = RefusedUnlessReading(request)) return *refused;
    const std::string own(kOwnFolder);
    if (rest.empty()) {
      // Made on the shelf's worker; what a visit the server never gets to
      // (it is stopping) is answered with.
      Response later = StatusAnswer(503, "The shelf is stopping.");
      // Runs after Answer has returned, hence the copy of the request. The moment is taken now,
      // not when the worker gets here: for a visit asked at second 10, a scan that ended at second
      // 12 will do.
      later.command = [this, request, asked = Clock::now()] {
        Response page = Page(*ScanSince(asked), {}, 200);
        AddCommonHeaders(page, request, true);
        return page;
      };
      return later;
    }
    if (rest == own + "shelf.css") return TextAnswer(200, "text/css; charset=utf-8", std::string(ShelfStyle()));
    if (rest == own + "shelf.js") {
      return TextAnswer(200, "text/javascript; charset=utf-8", std::string(ShelfScript()));
    }
    if (const std::string play = own + "play/"; rest.starts_with(play)) {
      // A start has an effect although it comes as a reading request, so the fetch site decides:
      // same-origin and none pass, cross-site, same-site or a missing one do not.
      if (!StartAllowed(request.fetch_site)) return StatusAnswer(403, "Only the shelf's own page starts a game.");
      return Play(rest.substr(play.size()));
    }
    return StatusAnswer(404, "Not found.");
  }();
  // A click that could not start its game is answered with the shelf's page
  // and a sentence: a page, with the page's own policy.
  const bool page = response.content_type.starts_with("text/html");
  AddCommonHeaders(response, request, page);
  return response;
}

std::shared_ptr<const ShelfScan> ShelfSite::ScanSince(Clock::time_point asked) {
  {
    const std::lock_guard hold(mutex_);
    if (last_ && last_ended_ >= asked) return last_;
  }
  // Scanned without the lock, so that Play can read last_ while a long scan runs.
  auto scan = std::make_shared<const ShelfScan>(ScanShelf(setup_.folder));
  const std::lock_guard hold(mutex_);
  last_ = scan;
  last_ended_ = Clock::now();
  return scan;
}

Response ShelfSite::Page(const ShelfScan& scan, const std::string& notice, int status) const {
  ShelfPage page{.unreadable = scan.unreadable, .out_of_descriptors = scan.out_of_descriptors, .notice = notice};
  for (const ShelfGame& game : scan.games) {
    page.games.push_back({game.name, game.version, game.projector, game.refused});
  }
  if (scan.cut_short) {
    page.cut_short = std::to_string(kShelfEntries) + " Einträgen oder " + std::to_string(kShelfMost) + " Spielen";
  }
  if (!setup_.real_folder.empty()) {
    try {
      // Keeps the order of the list and drops games the scan does not hold. If reading fails, only
      // this part of the page stays empty.
      for (const std::string& path : PlayedLast(setup_.real_folder).Read()) {
        const auto listed = [&path](const ShelfGame& game) { return game.name == path; };
        if (std::any_of(scan.games.begin(), scan.games.end(), listed)) page.recent.push_back(path);
      }
    } catch (const Error& error) {
      Log("scores-web: the games played last cannot be read: " + OneLine(error.text()));
    }
  }
  Response answer = TextAnswer(status, "text/html; charset=utf-8", ShelfHtml(setup_.title, page));
  answer.headers.emplace_back("Content-Security-Policy", std::string(PagePolicy()));
  return answer;
}

void ShelfSite::Log(const std::string& line) const {
  if (setup_.log) {
    setup_.log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

Response ShelfSite::Play(std::string_view name) {
  std::shared_ptr<const ShelfScan> scan;
  {
    const std::lock_guard hold(mutex_);
    // Holding the scan keeps it, and the game pointer into it, alive when a visit replaces last_
    // meanwhile.
    scan = last_;
  }
  const ShelfScan none;
  const ShelfGame* game = nullptr;
  for (const ShelfGame& listed : scan ? scan->games : none.games) {
    if (listed.name == name) game = &listed;
  }
  if (game == nullptr) return StatusAnswer(404, "This game is no longer on the shelf.");
  const ShelfScan& listed = scan ? *scan : none;
  if (!game->refused.empty()) return Page(listed, "Das Spiel lässt sich nicht starten: " + game->refused, 403);
  // The list may be older than the file: it is looked at once more.
  const MovieInFile movie = LookInto(game->file);
  // Asked before the span: a look that ran out of descriptors does not show that the game is gone.
  if (movie.out_of_descriptors) return Page(listed, std::string(kTooManyGames), 503);
  if (!movie.span) return StatusAnswer(404, "This game is no longer on the shelf.");
  try {
    ShelfGame opened = *game;
    std::vector<FolderGame> folders;
    for (const ShelfGame& listed_game : listed.games) folders.push_back(FolderOf(listed_game));
    opened.owned_by_others = OwnedByOthers(FolderOf(opened).folder, folders);
    Response moved = StatusAnswer(303, "");
    moved.headers.emplace_back("Location", setup_.open_game(opened) + "#shelf");
    if (!setup_.real_folder.empty()) {
      // Has its own handler, since the game is already open here: the outer ones would answer with
      // an error page instead of the redirect.
      try {
        PlayedLast(setup_.real_folder).Played(game->name);
      } catch (const Error& error) {
        Log("scores-web: the games played last cannot be kept: " + OneLine(error.text()));
      }
    }
    return moved;
  } catch (const Error& error) {
    if (error.number() == kTooManyOpenFiles) return Page(listed, std::string(kTooManyGames), 503);
    return Page(listed, "Das Spiel lässt sich nicht starten: " + error.text(), 500);
  } catch (const std::system_error&) {
    return Page(listed, std::string(kNoMoreGames), 503);
  } catch (const std::bad_alloc&) {
    return Page(listed, std::string(kNoMoreGames), 503);
  }
}

}  // namespace scores::web
