#pragma once

// The movie the browser program serves: a .swf in its folder, or the movie
// carried inside a Windows projector, read out of it and served as
// "movie.swf" from the projector's folder.

#include <optional>
#include <string>

#include "web/rules/movie_text.h"

namespace scores::web {

struct MovieSource {
  std::string folder;                // the movie's folder, whose files the movie loads and writes
  std::string name;                  // the movie's name in it, as the page loads it
  std::optional<std::string> bytes;  // the movie out of a projector; else it is the folder's own file
  std::string projector;             // where it is: the projector's file name in the folder
  MovieCoding coding = MovieCoding::kUtf8;
};

// The movie at the path the user gave, in the folder of the real file where
// the path leads through links. A file that cannot be read, that does not
// start as a movie, or a projector that carries none, raises a UsageError
// that says why.
MovieSource OpenMovie(const std::string& path);

}  // namespace scores::web
