/*
 * Fills the page templates carried in the program and hands out their styles, scripts and policy.
 * A page is made by replacing one mark after another, with each value from outside encoded for the
 * place it goes to. The shelf's page first gathers its notices for the player, then puts the whole
 * listing in as JSON.
 */
#include "web/rules/page.h"

#include "web/rules/encodings.h"
#include "web/rules/page_files.h"

namespace scores::web {
namespace {

// Replaces every occurrence of the mark. The search goes on behind the inserted value, so a value
// that holds the mark itself is not replaced again and the loop ends.
std::string Replaced(std::string text, std::string_view mark, std::string_view value) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace

std::string PageHtml(std::string_view movie_name, std::string_view title) {
  // The movie's address goes in percent-encoded and its name escaped: then
  // neither holds anything that HTML or the URL would read as markup.
  std::string html = Replaced(std::string(kPageHtml), "{{own}}", kOwnFolder);
  html = Replaced(std::move(html), "{{movie}}", PercentEncoded(movie_name));
  // The title goes in last, so a title that holds "{{movie}}" keeps it as text.
  return Replaced(std::move(html), "{{title}}", HtmlEscaped(title));
}

std::string ShelfHtml(std::string_view title, const ShelfPage& page) {
  // Folders named at most, so that a tree of unreadable ones stays a line.
  constexpr std::size_t kMostNamed = 20;
  ShelfListing listing{.groups = ShelfGroups(page.games), .recent = page.recent};
  std::vector<std::string>& notes = listing.notices;
  if (!page.notice.empty()) notes.push_back(page.notice);
  // The notice may already be this very sentence; it is then not told twice.
  if (page.out_of_descriptors && page.notice != kTooManyGames) notes.emplace_back(kTooManyGames);
  if (!page.unreadable.empty()) {
    std::string named;
    for (std::size_t i = 0; i < page.unreadable.size() && i < kMostNamed; ++i) {
      named += (i == 0 ? "„" : ", „") + ClippedUtf8(page.unreadable[i], kLongestShown) + "“";
    }
    // With 23 unreadable folders, 20 are named and "und 3 weitere" follows.
    if (page.unreadable.size() > kMostNamed)
      named += " und " + std::to_string(page.unreadable.size() - kMostNamed) + " weitere";
    notes.push_back("Diese Ordner ließen sich nicht lesen, ihre Spiele fehlen in der Liste: " + named + ".");
  }
  if (!page.cut_short.empty()) {
    notes.push_back("Die Suche hat nach " + page.cut_short +
                    " aufgehört; was dahinter liegt, fehlt in der Liste. Starten Sie scores-web mit einem Ordner, "
                    "der weniger enthält.");
  }
  // A list without games counts as empty only if no folder was unreadable and descriptors had not
  // run out; otherwise games may exist that could not be seen.
  listing.empty = page.games.empty() && page.unreadable.empty() && !page.out_of_descriptors;
  std::string html = Replaced(std::string(kShelfHtml), "{{own}}", kOwnFolder);
  html = Replaced(std::move(html), "{{title}}", HtmlEscaped(title));
  return Replaced(std::move(html), "{{listing}}", ShelfListingJson(listing));
}

std::string_view ShelfStyle() { return kShelfStyle; }

std::string_view ShelfScript() { return kShelfScript; }

std::string_view PageStyle() { return kPageStyle; }

std::string_view PageScript() { return kPageScript; }

std::string_view SavesScript() { return kSavesScript; }

// The last three directives are named because default-src does not cover them.
std::string_view PagePolicy() {
  return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
         "connect-src 'self'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; "
         "worker-src 'self' blob:; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
}

}  // namespace scores::web
