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

// How much of a file's start is read to tell a table and show its rows.
inline constexpr std::size_t kPanelHead = 4096;

struct PanelFile {
  std::string name;
  bool kept = false;              // the kept copy, not the game folder's file
  std::vector<std::string> rows;  // the first rows, as text (UTF-8)
};

// The first rows of the file, where its start (head) shows a table of
// either kind (it begins with its first row's first field) or it is the
// settings file; nothing for any other file. Rows are shown as the movie
// reads them: from a Flash 5 movie's code page, or as UTF-8.
std::optional<std::vector<std::string>> PanelRows(std::string_view name, std::string_view head, MovieCoding coding);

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
