#include "web/site/shelf_scan.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/ascii_case.h"
#include "web/rules/movie_file.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

std::string ReadAt(std::ifstream& file, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(file ? count : 0);
  return bytes;
}

// The game in the file, read from its start (a movie) or its end (a
// projector) only: a projector may be large.
std::optional<ShelfGame> GameIn(const fs::path& file, bool projector) {
  std::error_code failed;
  const std::uint64_t size = fs::file_size(file, failed);
  if (failed) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  MovieSpan movie{0, size};
  if (projector) {
    if (size < kProjectorEndSize) return std::nullopt;
    const ProjectorEnd end = MovieSpanAtEnd(ReadAt(in, size - kProjectorEndSize, kProjectorEndSize), size);
    if (!end.span) return std::nullopt;
    movie = *end.span;
  }
  constexpr std::size_t kHeaderSize = 4;
  if (movie.length < kHeaderSize) return std::nullopt;
  const std::optional<int> version = MovieVersion(ReadAt(in, movie.offset, kHeaderSize));
  if (!version) return std::nullopt;
  ShelfGame game;
  game.file = fs::canonical(file, failed).string();
  if (failed) return std::nullopt;
  game.version = *version;
  game.projector = projector;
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
      std::optional<ShelfGame> game = GameIn(path, extension == ".exe");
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
