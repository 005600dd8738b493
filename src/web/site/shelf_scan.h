#pragma once

// The games of a shelf: every movie (.swf) and every projector that carries
// one (.exe) below a folder, links followed wherever they lead, each folder
// looked through once (no loops), to a bounded depth.

#include <cstddef>
#include <string>
#include <vector>

namespace scores::web {

inline constexpr int kShelfDepth = 8;            // folders below the shelf's
inline constexpr std::size_t kShelfMost = 2000;  // games listed at most

struct ShelfGame {
  std::string name;  // its path below the shelf's folder, "/" between folders, as the list shows it
  std::string file;  // the real file, links followed
  int version = 0;   // the Flash version its movie's header gives
  bool projector = false;
};

// The games below the folder, sorted by name (letters of any case alike); a
// file reached through several links is listed once. Folders and files that
// cannot be read are passed over.
std::vector<ShelfGame> ScanShelf(const std::string& folder);

}  // namespace scores::web
