/*
 * Opens a movie by its path and settles its folder, its name and the coding of its texts. A plain
 * movie needs only its first bytes read, while a projector is read whole and the movie inside it
 * is kept in the source's bytes. What cannot be used ends in a UsageError that names the path.
 */
#include "web/movie_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ascii_case.h"
#include "common/error.h"
#include "web/projector.h"

namespace scores::web {
namespace {

bool IsProjector(const std::filesystem::path& path) { return AsciiLower(path.extension().string()) == ".exe"; }

}  // namespace

MovieSource OpenMovie(const std::string& path) {
  const std::filesystem::path movie(path);
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(movie, failed);
  // The error_code form of status does not throw. Failures other than a missing file pass on to
  // the attempt to open it.
  if (status.type() == std::filesystem::file_type::not_found) throw UsageError("the movie '%s' does not exist", path);
  // A pipe or a device would be waited on; a folder read as empty.
  if (!failed && !std::filesystem::is_regular_file(status)) throw UsageError("'%s' is no movie file", path);
  std::ifstream file(movie, std::ios::binary);
  if (!file) throw UsageError("cannot read the movie '%s'", path);
  MovieSource source;
  // A bare "game.swf" has no parent path; "." then stands for the current folder.
  source.folder = movie.has_parent_path() ? movie.parent_path().string() : ".";
  if (!IsProjector(movie)) {
    std::string header(4, '\0');
    file.read(header.data(), 4);
    // A file shorter than four bytes leaves a shorter header, not one padded with zero bytes.
    header.resize(static_cast<std::size_t>(file.gcount()));
    source.name = movie.filename().string();
    source.coding = CodingOfMovie(header);
    return source;
  }
  const std::string projector((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.eof() && file.fail()) throw UsageError("cannot read the movie '%s'", path);
  const std::optional<std::string_view> inside = MovieInProjector(projector);
  if (!inside) throw UsageError("'%s' is no projector that carries a movie", path);
  source.name = "movie.swf";
  // The view points into projector, which ends with this function, so the bytes are copied.
  source.bytes = std::string(*inside);
  source.coding = CodingOfMovie(*source.bytes);
  return source;
}

}  // namespace scores::web
