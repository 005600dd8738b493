/*
 * Turns a path the user gave into the movie to serve. OpenMovie resolves links first, has LookInto
 * find the movie in the real file, and then asks MayBeGameFolder about that file's folder.
 * LookInto reports what is wrong in its result, and OpenMovie turns that into an exception.
 */
#include "web/site/movie_source.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "common/ascii_case.h"
#include "common/error.h"
#include "platform/web_platform.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// Up to count bytes at the offset; fewer where the file ends before.
std::string ReadAt(std::ifstream& file, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  // A read that ran into the end leaves the stream failed, and seekg would then do nothing.
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The three letters of the signature and the version byte after them.
constexpr std::size_t kHeaderSize = 4;
constexpr const char* kUnreadable = "it cannot be read";

}  // namespace

MovieInFile LookInto(const std::string& path) {
  MovieInFile found;
  found.projector = AsciiLower(fs::path(path).extension().string()) == ".exe";
  std::error_code failed;
  const std::uint64_t size = fs::file_size(path, failed);
  std::ifstream file(path, std::ios::binary);
  if (failed || !file) {
    found.out_of_descriptors = errno == EMFILE || errno == ENFILE;
    found.why_not = kUnreadable;
    return found;
  }
  MovieSpan movie{0, size};
  if (found.projector) {
    // The min keeps the unsigned subtraction from wrapping: a file shorter than kProjectorEndSize
    // is read from 0.
    const std::uint64_t end_at = size - std::min<std::uint64_t>(size, kProjectorEndSize);
    const ProjectorEnd end = MovieSpanAtEnd(ReadAt(file, end_at, kProjectorEndSize), size);
    if (!end.span) {
      found.why_not = end.why_not;
      return found;
    }
    movie = *end.span;
  }
  // Bounded by the movie's length, so that a projector's movie of 3 bytes gives a header of 3 and
  // does not borrow the marker's first byte as its version.
  const std::string header =
      ReadAt(file, movie.offset, static_cast<std::size_t>(std::min<std::uint64_t>(movie.length, kHeaderSize)));
  const std::optional<int> version = MovieVersion(header);
  if (!version) {
    found.why_not = found.projector ? "what its marker points at does not start as a movie (FWS, CWS or ZWS)"
                                    : "it does not start as one (FWS, CWS or ZWS)";
    return found;
  }
  found.span = movie;
  found.version = *version;
  found.coding = CodingOfMovie(header);
  return found;
}

bool MayBeGameFolder(const std::string& folder, const std::vector<std::string>& homes) {
  const auto same = [&folder](const fs::path& other) {
    std::error_code unknown;
    return fs::equivalent(folder, other, unknown) && !unknown;
  };
  if (same(fs::path(folder).root_path())) return false;
  for (const std::string& home : homes) {
    std::error_code failed;
    const fs::path real = fs::canonical(home, failed);
    // A home that does not exist is passed over; the others still count.
    if (failed) continue;
    // The home and each folder above it, up to "/".
    for (fs::path at = real;; at = at.parent_path()) {
      if (same(at)) return false;
      // Tested after the comparison, so that the root is compared too. The parent of "/" is "/"
      // itself, and without this the loop would not end.
      if (at == at.root_path() || at.empty()) break;
    }
  }
  return true;
}

MovieSource OpenMovie(const std::string& path) {
  std::error_code failed;
  const fs::file_status status = fs::status(path, failed);
  if (status.type() == fs::file_type::not_found) throw UsageError("the movie '%s' does not exist", path);
  // A pipe or a device would be waited on; a folder read as empty.
  if (!failed && !fs::is_regular_file(status)) throw UsageError("'%s' is no movie file", path);
  // A movie reached through links (a collection that links its games into
  // one folder) lives in the real file's folder: that folder is served and
  // holds its tables.
  const fs::path movie = fs::canonical(path, failed);
  if (failed) throw UsageError("cannot read the movie '%s'", path);
  const MovieInFile found = LookInto(movie.string());
  // Asked before why_not, which LookInto sets to kUnreadable in this case too: the file is not to
  // blame.
  if (found.out_of_descriptors) throw IoError(kTooManyOpenFiles);
  if (found.why_not == kUnreadable) throw UsageError("cannot read the movie '%s'", path);
  if (!found.span) {
    throw UsageError(
        (found.projector ? "'%s' is no projector that carries a movie: " : "'%s' is no movie: ") + found.why_not, path);
  }
  MovieSource source;
  source.folder = movie.parent_path().string();
  // Asked of the real folder, so a link in a game's folder to a movie in the home is refused as
  // well.
  if (!MayBeGameFolder(source.folder, platform::HomeFolders())) {
    throw UsageError(
        "'%s' lies in your home folder or a folder above it, where a movie would reach all your files: put the game "
        "in a folder of its own (such as ~/Spiele/NAME/) and start it there",
        path);
  }
  source.coding = found.coding;
  if (!found.projector) {
    source.name = movie.filename().string();
    return source;
  }
  // The page loads a fixed name; the bytes come from the projector file at the carried span.
  source.name = "movie.swf";
  source.projector = movie.filename().string();
  source.carried = found.span;
  return source;
}

}  // namespace scores::web
