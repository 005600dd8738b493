#include "web/rules/table_panel.h"

#include "scores/layouts.h"
#include "settings/settings_file.h"
#include "web/rules/encodings.h"

namespace scores::web {
namespace {

constexpr std::size_t kRowsShown = 3;
constexpr std::size_t kLongestRow = 200;

// Whether the text starts as a table of either kind does: with the head of
// its first row's first field.
bool StartsATable(std::string_view head) {
  for (const TableLayout layout : {TableLayout(kFirstKindLayout), TableLayout(kSecondKindLayout)}) {
    if (head.starts_with("&" + std::string(layout.front().word) + "1=")) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> PanelRows(std::string_view name, std::string_view head, MovieCoding coding) {
  const bool settings = name == kSettingsFileName;
  if (!settings && !StartsATable(head)) return std::nullopt;
  std::vector<std::string> rows;
  while (!head.empty() && rows.size() < kRowsShown) {
    const std::size_t end = head.find('\n');
    std::string_view row = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (row.ends_with('\r')) row.remove_suffix(1);
    const std::string text = coding == MovieCoding::kWindows1252 ? Utf8FromWindows1252(row) : std::string(row);
    rows.push_back(ClippedUtf8(text, kLongestRow));
  }
  return rows;
}

std::string PanelJson(const std::optional<std::string>& kept_folder, const std::vector<PanelFile>& files,
                      const std::vector<PanelSave>& saves) {
  std::string json = "{\"kept\":" + (kept_folder ? JsonString(*kept_folder) : std::string("null")) + ",\"files\":[";
  for (const PanelFile& file : files) {
    if (&file != &files.front()) json += ",";
    json += "{\"name\":" + JsonString(file.name) + ",\"kept\":" + (file.kept ? "true" : "false") + ",\"rows\":[";
    for (const std::string& row : file.rows) json += (&row != &file.rows.front() ? "," : "") + JsonString(row);
    json += "]}";
  }
  json += "],\"saves\":[";
  for (const PanelSave& save : saves) {
    if (&save != &saves.front()) json += ",";
    json += "{\"key\":" + JsonString(save.key) + ",\"size\":" + std::to_string(save.size) +
            ",\"changed\":" + std::to_string(save.changed) + "}";
  }
  return json + "]}";
}

}  // namespace scores::web
