#include "web/site/shelf_scan.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <set>

#include "common/ascii_case.h"
#include "platform/web_platform.h"
#include "web/rules/page.h"
#include "web/site/movie_source.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// The game in the file, read at its end (a projector's) and its movie's
// start only: a projector may be large, or claim to be. One in a folder
// that may be no game's (the home or above) is listed, as refused.
std::optional<ShelfGame> GameIn(const fs::path& file, const std::vector<std::string>& homes) {
  const MovieInFile found = LookInto(file.string());
  if (!found.span) return std::nullopt;
  std::error_code failed;
  ShelfGame game;
  game.file = fs::canonical(file, failed).string();
  if (failed) return std::nullopt;
  game.version = found.version;
  game.projector = found.projector;
  if (!MayBeGameFolder(fs::path(game.file).parent_path().string(), homes)) game.refused = kNoGameFolder;
  return game;
}

bool OutOfDescriptors(const std::error_code& failed) { return failed.value() == EMFILE || failed.value() == ENFILE; }

// Folder by folder, nearest first: a deep or huge tree below (a link to
// "/") uses the bound of entries up only after every game nearer the
// shelf's folder is listed.
struct Walk {
  struct Pending {
    fs::path folder;
    std::string shown;  // its name below the shelf's folder, with "/" after it; empty for the shelf's
    int depth = 0;
  };
  std::deque<Pending> pending;
  std::set<fs::path> folders_seen;
  std::size_t entries = 0;
  std::size_t most_entries = kShelfEntries;
  std::vector<std::string> homes = platform::HomeFolders();
  ShelfScan scan;

  void Unreadable(const std::string& shown, const std::error_code& failed) {
    scan.unreadable.push_back(shown.empty() ? "." : shown.substr(0, shown.size() - 1));
    scan.out_of_descriptors = scan.out_of_descriptors || OutOfDescriptors(failed);
  }

  void Run(const fs::path& folder) {
    pending.push_back({folder, "", 0});
    while (!pending.empty() && !scan.cut_short) {
      Pending next = std::move(pending.front());
      pending.pop_front();
      Folder(next);
    }
  }

  void Folder(const Pending& at) {
    std::error_code failed;
    const fs::path real = fs::canonical(at.folder, failed);
    if (failed) return Unreadable(at.shown, failed);
    if (platform::InPseudoFileSystem(real.string()) || !folders_seen.insert(real).second) return;
    fs::directory_iterator it(real, failed);
    if (failed) return Unreadable(at.shown, failed);
    for (const fs::directory_iterator end; it != end; it.increment(failed)) {
      if (scan.games.size() >= kShelfMost || ++entries > most_entries) {
        scan.cut_short = true;
        return;
      }
      const fs::path path = it->path();
      const std::string name = at.shown + path.filename().string();
      // The type the listing gave; only a link is looked up (followed).
      std::error_code unknown;
      fs::file_type type = it->symlink_status(unknown).type();
      if (type == fs::file_type::symlink) type = fs::status(path, unknown).type();
      if (unknown) continue;
      if (type == fs::file_type::directory) {
        if (at.depth < kShelfDepth) pending.push_back({path, name + "/", at.depth + 1});
        continue;
      }
      const std::string extension = AsciiLower(path.extension().string());
      if (type != fs::file_type::regular || (extension != ".swf" && extension != ".exe")) continue;
      std::optional<ShelfGame> game = GameIn(path, homes);
      if (!game) continue;
      game->name = name;
      scan.games.push_back(std::move(*game));
    }
    if (failed) Unreadable(at.shown, failed);
  }
};

}  // namespace

FolderGame FolderOf(const ShelfGame& game) { return {fs::path(game.file).parent_path().string(), game.projector}; }

ShelfScan ScanShelf(const std::string& folder, std::size_t most_entries) {
  Walk walk;
  walk.most_entries = most_entries;
  walk.Run(folder);
  std::vector<ShelfGame>& games = walk.scan.games;
  std::sort(games.begin(), games.end(), [](const ShelfGame& a, const ShelfGame& b) {
    const std::string la = AsciiLower(a.name), lb = AsciiLower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  // A file reached through several links: listed under its first name.
  std::set<std::string> files_seen;
  std::erase_if(games, [&](const ShelfGame& game) { return !files_seen.insert(game.file).second; });
  std::vector<FolderGame> folders;
  for (const ShelfGame& game : games) folders.push_back(FolderOf(game));
  std::erase_if(games, [&](const ShelfGame& game) { return !IsGame(FolderOf(game), folders); });
  return std::move(walk.scan);
}

}  // namespace scores::web
