#pragma once

// What the browser program answers to each request, decided apart from the
// HTTP library: the page, Ruffle's files, the movie, the files of the
// movie's folder, and the movie's commands. Every path lies under the
// secret; anything else is not found.
//
// The files of src/web/site/ decide answers and read files, but start no
// thread. A game's folder (and its kept copy) is read only through the
// platform's confined calls (platform::ReadableFile, PlainFiles), which no
// name the movie gives can lead out of; only the paths the user names (the
// movie, the shelf's folder: movie_source, shelf_scan) go through
// std::filesystem.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "platform/platform.h"
#include "platform/web_platform.h"
#include "web/rules/exchange.h"
#include "web/rules/movie_file.h"
#include "web/rules/movie_text.h"
#include "web/site/game_saves.h"
#include "web/site/kept_tables.h"

namespace scores::web {

struct SiteSetup {
  std::string secret;
  std::uint16_t port = 0;
  platform::Folder movie_folder;                   // confined
  std::shared_ptr<const platform::Folder> ruffle;  // confined, shared by every game; none where Ruffle was not found
  std::string movie_name;                          // the page's movie, in the movie's folder
  std::optional<MovieSpan> movie_carried;          // where movie_name lies inside the projector file
  MovieCoding coding = MovieCoding::kUtf8;         // what the movie reads its files in
  // Where the tables are kept when the movie's folder cannot be written;
  // nothing: never kept elsewhere.
  std::optional<std::string> kept_folder;
  std::string folder_path;  // the movie folder's real path, as the kept folder names its game
  // The game folder's real path, whose saves the site keeps; nothing: the
  // browser keeps them (for this start only).
  std::optional<std::string> saves_of;
  std::optional<std::string> projector;  // the projector's file name where the movie is served out of one
  // The folders below the movie's (real paths) that other games of a shelf
  // own: its commands write in none of them, nor below them.
  std::vector<std::string> owned_by_others;
};

class Site {
 public:
  explicit Site(SiteSetup setup);

  // Called on the server's threads at once; a command's answer may make the
  // kept folder.
  Response Answer(const Request& request);
  const std::string& secret() const { return setup_.secret; }
  // Where the game's tables go, as far as can be told before its first
  // command: its kept folder, or nothing (the movie's folder).
  std::optional<std::string> KeptFolder() { return kept_.Where(); }

  // Where a refused exec is told (one line each); standard error by default.
  void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

 private:
  Response Command(const Request& request);
  // The game's saves for its page, and a write or delete of one of them.
  Response Saves(const Request& request);
  Response Save(const Request& request, std::string_view tab_and_key);
  Response SaveFile(std::string_view key);
  Response CarryOut(const Request& request);
  // The folder a command of the movie reads and writes the file in, where
  // the movie may touch that file at all (else RefusedFile): never a hidden
  // one, nor one in a folder another game owns, and an existing one only
  // where it is a table or settings file.
  platform::Folder CommandFolder(const std::string& file, Writes writes);
  Response File(const platform::Folder& folder, std::string_view name) const;
  // The movie out of the projector file, at its place there.
  Response CarriedMovie() const;
  // A Flash MX batch file of the movie's folder, read through the same
  // confined open as every file it serves.
  std::optional<std::string> ReadBatchFile(const std::string& name) const;

  // A file of the movie's folder, or its kept copy where one exists.
  Response MovieFile(std::string_view name);
  void Log(const std::string& line) const;
  // The page's panel of the game's tables, as JSON.
  std::string Panel();

  SiteSetup setup_;
  KeptTables kept_;
  std::optional<GameSaves> saves_;
  std::function<void(const std::string&)> log_;
};

}  // namespace scores::web
