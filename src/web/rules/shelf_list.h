#pragma once

// How the shelf shows its games to a player: each by the name a player
// knows it by, under the folder that holds it as a heading, and the games
// played last on top.

#include <string>
#include <string_view>
#include <vector>

namespace scores::web {

// A game as the scan found it: its path below the shelf's folder, "/"
// between folders.
struct ShelfEntry {
  std::string path;
  int version = 0;
  bool projector = false;
  std::string refused;  // why it cannot be played; empty where it can
};

struct ShownGame {
  std::string path;
  std::string name;  // what the list shows
  int version = 0;
  bool projector = false;
  std::string refused;
};

// The games under one heading: the folders that hold them (" / " between
// folders), or "" for the games right in the shelf's folder.
struct ShelfGroup {
  std::string heading;
  std::vector<ShownGame> games;
};

// Each game by its file's name without the extension. Where two games would
// show the same name (letters of any case alike), each shows its folder's
// name instead, then its folders' path below the shelf, then its file's
// whole name, and last its whole path: the first of these that no other
// game shows. A game alone in its folder (a game's own folder) is listed
// under the folder above; the others under their folder. Headings in order
// of their names, the games right in the shelf first; games in order of
// their names.
std::vector<ShelfGroup> ShelfGroups(const std::vector<ShelfEntry>& games);

// The list the page builds the shelf from, as JSON: {"groups": [{"heading":
// ..., "games": [{"name", "path", "link", "version", "projector", "refused"
// (why it cannot be played, or null)}]}],
// "recent": [link, ...], "notices": [...], "empty": bool}. A link is the
// game's play address below the shelf; recent holds the links of the
// recently played games that are listed, last played first. Made to stand
// inside the page's script element: no "<" in it.
struct ShelfListing {
  std::vector<ShelfGroup> groups;
  std::vector<std::string> recent;  // paths, last played first
  std::vector<std::string> notices;
  bool empty = false;  // a folder without any game (and nothing to say why)
};
std::string ShelfListingJson(const ShelfListing& listing);

// The play address of a game below the shelf's page.
std::string PlayLink(std::string_view path);

}  // namespace scores::web
