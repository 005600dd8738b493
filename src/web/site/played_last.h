#pragma once

// A shelf's list of the games played last, kept for its folder in the
// user's data folder (platform::OpenRecentFile), so that it outlives the
// shelf: its origin changes at every start, and the browser's storage with
// it.

#include <string>
#include <vector>

namespace scores::web {

class PlayedLast {
 public:
  // For the shelf folder's real path.
  explicit PlayedLast(std::string shelf_folder) : shelf_folder_(std::move(shelf_folder)) {}

  // The paths below the shelf, the last played first; none before the first
  // game. Raises the program's Error where the list cannot be read.
  std::vector<std::string> Read() const;
  // Puts the game first, under the list's lock and in one step: another
  // shelf of the folder sees the old list or the new one, whole. Raises the
  // program's Error where it cannot.
  void Played(const std::string& path) const;

 private:
  std::string shelf_folder_;
};

}  // namespace scores::web
