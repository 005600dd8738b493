#pragma once

// The page's panel of a game's tables: which files of its folder are tables
// of this program or its settings file, and what of each the panel shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/movie_text.h"

namespace scores::web {

// How much of a file's start is read to tell a table and show its rows: a
// hundred rows of names far longer than a game lets a player type.
inline constexpr std::size_t kPanelHead = 32 * 1024;

// What the panel shows of a file, as a table a player reads: a score table's
// places that hold an entry (place, name, points, for the second kind time,
// and date), or the settings (key and value).
struct PanelTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each value as the movie shows it, UTF-8
};

struct PanelFile {
  std::string name;
  bool kept = false;  // the kept copy, not the game folder's file
  PanelTable table;
};

// The table of the file, where its start (head) shows a score table of
// either kind (it begins with its first row's first field) or it is the
// settings file; nothing for any other file. Values are shown as the movie
// reads them: its variable loader takes "+" for a blank and "%XX" for a
// byte, and a Flash 5 movie reads the bytes in its code page.
std::optional<PanelTable> PanelTableOf(std::string_view name, std::string_view head, MovieCoding coding);

// A save of the game as the panel lists it.
struct PanelSave {
  std::string key;  // the key's part after the secret: the movie's path and the save's name
  std::uint64_t size = 0;
  std::int64_t changed = 0;  // seconds since 1970
};

// The panel's content as JSON: {"kept": FOLDER or null, "files": [...],
// "saves": [...]}.
std::string PanelJson(const std::optional<std::string>& kept_folder, const std::vector<PanelFile>& files,
                      const std::vector<PanelSave>& saves);

}  // namespace scores::web
