#pragma once

// The movie the browser program serves: a .swf in its folder, or the movie
// carried inside a Windows projector, served as "movie.swf" from the
// projector's folder straight out of the projector file, part by part as the
// browser asks: a projector may be large, or claim to be (a sparse file).

#include <optional>
#include <string>

#include "web/rules/movie_file.h"
#include "web/rules/movie_text.h"

namespace scores::web {

// What a file holds as a game, from its end (a projector's) and its movie's
// first bytes only: where its movie lies and its Flash version, or why it
// holds none.
struct MovieInFile {
  std::optional<MovieSpan> span;  // the whole file for a movie; what a projector carries
  int version = 0;
  MovieCoding coding = MovieCoding::kUtf8;
  bool projector = false;           // a .exe in any case
  bool out_of_descriptors = false;  // it could not be opened: the process has no descriptor left
  std::string why_not;              // empty where there is a movie: why the file is none, or carries none
};

// The file at the path, links followed; read at its end and its movie's
// start only.
MovieInFile LookInto(const std::string& path);

struct MovieSource {
  std::string folder;  // the movie's folder, whose files the movie loads and writes
  std::string name;    // the movie's name in it, as the page loads it
  // Where the movie lies inside the projector (the folder's file of that
  // name); nothing where the movie is the folder's own file.
  std::optional<MovieSpan> carried;
  std::string projector;
  MovieCoding coding = MovieCoding::kUtf8;
};

// The movie at the path the user gave, in the folder of the real file where
// the path leads through links. A file that cannot be read, that does not
// start as a movie, or a projector that carries none, raises a UsageError
// that says why.
MovieSource OpenMovie(const std::string& path);

}  // namespace scores::web
