#pragma once

// Which game of a shelf owns a folder: the nearest game at or above it. A
// movie in a folder below a projector's folder is that projector's data (a
// CD game's "daten/intro.swf"), no game of its own. A game's commands write
// only in folders it owns, so that "Spiele/x.swf" cannot write into
// "Spiele/Pacman/", whose movie owns it; a single movie owns everything
// below its folder. Folders are real paths, "/" between folders.

#include <string>
#include <string_view>
#include <vector>

namespace scores::web {

struct FolderGame {
  std::string folder;  // the folder that holds the movie or projector
  bool projector = false;
};

// Whether the game is one: not a movie in a folder below a projector's.
bool IsGame(const FolderGame& game, const std::vector<FolderGame>& games);

// The folder of the game that owns the folder: the nearest game's at or
// above it; empty where no game is.
std::string OwnerOf(std::string_view folder, const std::vector<FolderGame>& games);

// The folders below the game folder (not it) that other games own, of the
// shelf's games (each IsGame): a game of that folder writes in none of them,
// nor below them.
std::vector<std::string> OwnedByOthers(std::string_view folder, const std::vector<FolderGame>& games);

// Raises RefusedFile (refused_file.h) for a file the movie named in a folder
// that another game owns.
[[noreturn]] void RefuseOtherGamesFile(const std::string& name);

}  // namespace scores::web
