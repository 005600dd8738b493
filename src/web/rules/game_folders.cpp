/*
 * Decides ownership by comparing folder paths as text, with no look at the disk. IsGame sorts out
 * a projector's data, OwnerOf looks upward from a folder and OwnedByOthers looks downward.
 */
#include "web/rules/game_folders.h"

#include <algorithm>

#include "web/rules/refused_file.h"

namespace scores::web {
namespace {

// Whether the folder is the other one or lies below it.
bool AtOrBelow(std::string_view folder, std::string_view other) {
  if (!folder.starts_with(other)) return false;
  // A shared beginning is not enough: "/s/Spiele/Pacman" starts with "/s/Spiele/Pac", but "m"
  // follows where "/" must. Equal lengths are tested first, so the index stays in range.
  return folder.size() == other.size() || other.ends_with('/') || folder[other.size()] == '/';
}

bool Below(std::string_view folder, std::string_view other) {
  return folder.size() != other.size() && AtOrBelow(folder, other);
}

}  // namespace

bool IsGame(const FolderGame& game, const std::vector<FolderGame>& games) {
  if (game.projector) return true;
  return std::none_of(games.begin(), games.end(),
                      [&](const FolderGame& other) { return other.projector && Below(game.folder, other.folder); });
}

std::string OwnerOf(std::string_view folder, const std::vector<FolderGame>& games) {
  std::string owner;
  for (const FolderGame& game : games) {
    // All matches are beginnings of the same path, so the longest is the nearest.
    if (IsGame(game, games) && AtOrBelow(folder, game.folder) && game.folder.size() > owner.size()) owner = game.folder;
  }
  return owner;
}

std::vector<std::string> OwnedByOthers(std::string_view folder, const std::vector<FolderGame>& games) {
  std::vector<std::string> others;
  for (const FolderGame& game : games) {
    if (Below(game.folder, folder)) others.push_back(game.folder);
  }
  // unique drops only neighbours, so two games in one folder must be sorted together first.
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  return others;
}

void RefuseOtherGamesFile(const std::string& name) {
  throw RefusalOf(name, "schreiben. Dieser Ordner gehört einem anderen Spiel, darum wurde nichts geändert.",
                  "lies in a folder of another game; refused, nothing changed");
}

}  // namespace scores::web
