#include "web/site/movie_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ascii_case.h"
#include "common/error.h"
#include "web/rules/movie_file.h"

namespace scores::web {
namespace {

bool IsProjector(const std::filesystem::path& path) { return AsciiLower(path.extension().string()) == ".exe"; }

}  // namespace

MovieSource OpenMovie(const std::string& path) {
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(path, failed);
  if (status.type() == std::filesystem::file_type::not_found) throw UsageError("the movie '%s' does not exist", path);
  // A pipe or a device would be waited on; a folder read as empty.
  if (!failed && !std::filesystem::is_regular_file(status)) throw UsageError("'%s' is no movie file", path);
  // A movie reached through links (a collection that links its games into
  // one folder) lives in the real file's folder: that folder is served and
  // holds its tables.
  const std::filesystem::path movie = std::filesystem::canonical(path, failed);
  if (failed) throw UsageError("cannot read the movie '%s'", path);
  std::ifstream file(movie, std::ios::binary);
  if (!file) throw UsageError("cannot read the movie '%s'", path);
  MovieSource source;
  source.folder = movie.parent_path().string();
  if (!IsProjector(movie)) {
    std::string header(4, '\0');
    file.read(header.data(), 4);
    header.resize(static_cast<std::size_t>(file.gcount()));
    if (!MovieVersion(header)) {
      throw UsageError("'%s' is no movie: it does not start as one (FWS, CWS or ZWS)", path);
    }
    source.name = movie.filename().string();
    source.coding = CodingOfMovie(header);
    return source;
  }
  const std::string projector((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.eof() && file.fail()) throw UsageError("cannot read the movie '%s'", path);
  const CarriedMovie carried = MovieInProjector(projector);
  if (!carried.movie)
    throw UsageError("'%s' is no projector that carries a movie: " + std::string(carried.why_not), path);
  source.name = "movie.swf";
  source.projector = movie.filename().string();
  source.bytes = std::string(*carried.movie);
  source.coding = CodingOfMovie(*source.bytes);
  return source;
}

}  // namespace scores::web
