#pragma once

// The movie the browser program serves: a .swf in its folder, or the movie
// carried inside a Windows projector, served as "movie.swf" from the
// projector's folder straight out of the projector file, part by part as the
// browser asks: a projector may be large, or claim to be (a sparse file).

#include <optional>
#include <string>
#include <vector>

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

// Whether a folder (links followed) may be a game's folder: never one of
// the user's homes, a folder above one, or "/", compared by the folders'
// identity (a home reached through a link is the home): a movie there would
// reach every file of the user's, dot-folders and all.
bool MayBeGameFolder(const std::string& folder, const std::vector<std::string>& homes);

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
// start as a movie, a projector that carries none, or one in a folder that
// may be no game's (MayBeGameFolder, of the user's homes), raises a
// UsageError that says why.
MovieSource OpenMovie(const std::string& path);

}  // namespace scores::web
