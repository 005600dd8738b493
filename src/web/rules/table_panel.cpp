/*
 * Turns the start of a file into the rows the page shows, and writes such rows as JSON.
 * PanelTableOf picks the way: the settings file goes by its name alone, a score table by its
 * opening bytes, which also choose the layout that ScoreRows matches keys against. Both ways split
 * the text with Pairs, whose views point into the caller's head, and decode with AsTheMovieReads,
 * which makes the strings the table keeps. PanelJson takes tables already built.
 */
#include "web/rules/table_panel.h"

#include <algorithm>
#include <map>

#include "scores/layouts.h"
#include "settings/settings_file.h"
#include "web/rules/encodings.h"

namespace scores::web {
namespace {

// Applied after decoding, so it limits the text as shown and not its %XX spelling.
constexpr std::size_t kLongestValue = 200;

// Whether the text starts as a table of either kind does: with the head of
// its first row's first field. The layout it starts as, where it does.
std::optional<TableLayout> LayoutOf(std::string_view head) {
  for (const TableLayout layout : {TableLayout(kFirstKindLayout), TableLayout(kSecondKindLayout)}) {
    // The "1=" keeps the kinds apart: a head "&name1=" does not match the word "n", nor "&n1=" the
    // word "name".
    if (head.starts_with("&" + std::string(layout.front().word) + "1=")) return layout;
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value as the movie's variable loader reads it, in UTF-8.
std::string AsTheMovieReads(std::string_view value, MovieCoding coding) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '+') {
      bytes += ' ';
    } else if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
      // "%21" gives 2 * 16 + 1 = 33, the byte of "!". A "%" without two hex digits behind it falls
      // to the last branch and stays, so "100%" keeps its sign.
      bytes += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      bytes += value[i];
    }
  }
  // Converted once all bytes are decoded, since %XX yields bytes of the code page too: "%FC"
  // becomes FC, then the UTF-8 pair C3 BC.
  return ClippedUtf8(coding == MovieCoding::kWindows1252 ? Utf8FromWindows1252(bytes) : bytes, kLongestValue);
}

// The "key=value" pairs of a line, in order.
std::vector<std::pair<std::string_view, std::string_view>> Pairs(std::string_view line) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  while (!line.empty()) {
    const std::size_t end = line.find('&');
    const std::string_view pair = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // Split at the first "=", so "a=b=c" has the value "b=c"; a pair without "=" gets an empty
    // value.
    pairs.emplace_back(pair.substr(0, equals), equals == std::string_view::npos ? "" : pair.substr(equals + 1));
  }
  return pairs;
}

std::string_view ColumnOf(Field field) {
  switch (field) {
    case Field::kName: return "Name";
    case Field::kPoints: return "Punkte";
    case Field::kTime: return "Zeit";
    case Field::kDate: return "Datum";
  }
  return "";
}

// The places of a score table that hold an entry. The movie reads the
// file as one run of pairs, each placed by its name ("n7"), the last of a
// name winning; a line's end is part of the value before it.
PanelTable ScoreRows(TableLayout layout, std::string_view head, MovieCoding coding) {
  constexpr int kPlaces = 100;
  PanelTable table;
  table.columns.emplace_back("Platz");
  for (const FieldWord& field : layout) table.columns.emplace_back(ColumnOf(field.field));
  std::map<int, std::vector<std::string>> places;
  for (auto [key, value] : Pairs(head)) {
    while (value.ends_with('\r') || value.ends_with('\n')) value.remove_suffix(1);
    for (std::size_t column = 0; column < layout.size(); ++column) {
      const std::string_view word = layout[column].word;
      // min keeps substr from throwing where the key is shorter than the word.
      const std::string_view digits = key.substr(std::min(word.size(), key.size()));
      // At most three digits, so stoi cannot overflow; a leading zero is refused, which rules out
      // place 0 and "n07". With the word "n", the key "name1" leaves "ame1" and is skipped.
      if (!key.starts_with(word) || digits.empty() || digits.size() > 3 ||
          digits.find_first_not_of("0123456789") != std::string_view::npos || digits.front() == '0') {
        continue;
      }
      const int place = std::stoi(std::string(digits));
      if (place > kPlaces) continue;
      // Made at the place's first matching key; columns whose key never comes stay empty, as in a
      // head cut after "&n2=Bo".
      std::vector<std::string>& row = places[place];
      row.resize(layout.size());
      row[column] = AsTheMovieReads(value, coding);
    }
  }
  // The map is ordered by place, so the rows ascend whatever the order in the file.
  for (auto& [place, values] : places) {
    if (values.front().empty()) continue;  // no name: an empty place
    std::vector<std::string> row{std::to_string(place)};
    row.insert(row.end(), values.begin(), values.end());
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace

std::optional<PanelTable> PanelTableOf(std::string_view name, std::string_view head, MovieCoding coding) {
  // Tested before the head is looked at, so an empty settings file gives a table without rows
  // rather than nothing.
  if (name == kSettingsFileName) {
    PanelTable table{{"Einstellung", "Wert"}, {}};
    for (auto [key, value] : Pairs(head)) {
      while (value.ends_with('\r') || value.ends_with('\n')) value.remove_suffix(1);
      table.rows.push_back({AsTheMovieReads(key, coding), AsTheMovieReads(value, coding)});
    }
    return table;
  }
  const std::optional<TableLayout> layout = LayoutOf(head);
  if (!layout) return std::nullopt;
  return ScoreRows(*layout, head, coding);
}

std::string PanelJson(const std::optional<std::string>& kept_folder, const std::vector<PanelFile>& files,
                      const std::vector<PanelSave>& saves) {
  std::string json = "{\"kept\":" + (kept_folder ? JsonString(*kept_folder) : std::string("null")) + ",\"files\":[";
  for (const PanelFile& file : files) {
    // The first element is told by its address, so these loops must bind by reference: a copy
    // would never be front() and would get a leading comma.
    if (&file != &files.front()) json += ",";
    json += "{\"name\":" + JsonString(file.name) + ",\"kept\":" + (file.kept ? "true" : "false") + ",\"columns\":[";
    for (const std::string& column : file.table.columns) {
      json += (&column != &file.table.columns.front() ? "," : "") + JsonString(column);
    }
    json += "],\"rows\":[";
    for (const std::vector<std::string>& row : file.table.rows) {
      json += &row != &file.table.rows.front() ? ",[" : "[";
      for (const std::string& value : row) json += (&value != &row.front() ? "," : "") + JsonString(value);
      json += "]";
    }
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
