#include "web/site/shelf_scan.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/ascii_case.h"
#include "web/site/movie_source.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// The game in the file, read at its end (a projector's) and its movie's
// start only: a projector may be large, or claim to be.
std::optional<ShelfGame> GameIn(const fs::path& file) {
  const MovieInFile found = LookInto(file.string());
  if (!found.span) return std::nullopt;
  std::error_code failed;
  ShelfGame game;
  game.file = fs::canonical(file, failed).string();
  if (failed) return std::nullopt;
  game.version = found.version;
  game.projector = found.projector;
  return game;
}

struct Walk {
  std::set<fs::path> folders_seen;
  std::vector<ShelfGame> games;

  void Folder(const fs::path& folder, const std::string& shown, int depth) {
    std::error_code failed;
    const fs::path real = fs::canonical(folder, failed);
    if (failed || !folders_seen.insert(real).second) return;
    for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
      if (games.size() >= kShelfMost) return;
      const fs::path path = it->path();
      const std::string name = shown + path.filename().string();
      std::error_code unknown;
      const fs::file_status status = fs::status(path, unknown);  // links followed
      if (unknown) continue;
      if (fs::is_directory(status)) {
        if (depth < kShelfDepth) Folder(path, name + "/", depth + 1);
        continue;
      }
      const std::string extension = AsciiLower(path.extension().string());
      if (!fs::is_regular_file(status) || (extension != ".swf" && extension != ".exe")) continue;
      std::optional<ShelfGame> game = GameIn(path);
      if (!game) continue;
      game->name = name;
      games.push_back(std::move(*game));
    }
  }
};

}  // namespace

std::vector<ShelfGame> ScanShelf(const std::string& folder) {
  Walk walk;
  walk.Folder(folder, "", 0);
  std::sort(walk.games.begin(), walk.games.end(), [](const ShelfGame& a, const ShelfGame& b) {
    const std::string la = AsciiLower(a.name), lb = AsciiLower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  // A file reached through several links: listed under its first name.
  std::set<std::string> files_seen;
  std::erase_if(walk.games, [&](const ShelfGame& game) { return !files_seen.insert(game.file).second; });
  return std::move(walk.games);
}

}  // namespace scores::web
