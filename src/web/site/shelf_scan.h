#pragma once

// The games of a shelf: every movie (.swf) and every projector that carries
// one (.exe) below a folder, links followed wherever they lead, each folder
// looked through once (no loops), to a bounded depth and a bounded number of
// entries, never into a pseudo file system (a link to "/" must not list the
// movies that other processes hold open under /proc).

#include <cstddef>
#include <string>
#include <vector>

#include "web/rules/game_folders.h"

namespace scores::web {

inline constexpr int kShelfDepth = 8;            // folders below the shelf's
inline constexpr std::size_t kShelfMost = 2000;  // games listed at most
// Entries looked at, at most: a shelf of 2,000 games of fifty files each,
// and a second or two on a slow disk.
inline constexpr std::size_t kShelfEntries = 100000;

struct ShelfGame {
  std::string name;  // its path below the shelf's folder, "/" between folders, as the list shows it
  std::string file;  // the real file, links followed
  int version = 0;   // the Flash version its movie's header gives
  bool projector = false;
  std::string refused;  // why it cannot be played (German, for the list); empty where it can
  // The folders below its own that other games of the shelf own, in which
  // it writes nothing (game_folders.h); filled in when it is opened.
  std::vector<std::string> owned_by_others;
};

// Its folder, and whether it is a projector, as game_folders.h takes them.
FolderGame FolderOf(const ShelfGame& game);

struct ShelfScan {
  std::vector<ShelfGame> games;
  std::vector<std::string>
      unreadable;                   // folders that could not be looked into, as the list names them ("." the shelf's)
  bool out_of_descriptors = false;  // one of them for want of a free descriptor
  bool cut_short = false;           // kShelfEntries or kShelfMost reached: what lies further is not listed
};

// The games below the folder, sorted by name (letters of any case alike); a
// file reached through several links is listed once, and a movie in a folder
// below a projector's folder is that projector's data, not listed.
ShelfScan ScanShelf(const std::string& folder, std::size_t most_entries = kShelfEntries);

}  // namespace scores::web
