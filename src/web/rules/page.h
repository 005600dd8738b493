#pragma once

// The page that plays the movie in Ruffle, its script, and the policy that
// keeps its traffic on this server.

#include <string>
#include <string_view>
#include <vector>

namespace scores::web {

// Where the program's own files lie under the secret: a name no movie's file
// is likely to have.
inline constexpr std::string_view kOwnFolder = ".scores-web/";

// The page for the movie (its file name in the movie's folder), titled with
// its name.
std::string PageHtml(std::string_view movie_name);

// The shelf's page: the games, each a link that plays it, with its Flash
// version; titled with the shelf folder's name.
struct ShelfItem {
  std::string name;
  int version = 0;
  bool projector = false;
};
std::string ShelfHtml(std::string_view title, const std::vector<ShelfItem>& games);
std::string_view ShelfStyle();

// The page's style sheet.
std::string_view PageStyle();

// The page's script: plays the movie and carries out its fscommands.
std::string_view PageScript();

// The page's first script: the game's saves into the browser's store and
// every change of them back to the server.
std::string_view SavesScript();

// The Content-Security-Policy of the page: scripts from this server only
// (and Ruffle's WebAssembly), no connection to any other host.
std::string_view PagePolicy();

}  // namespace scores::web
