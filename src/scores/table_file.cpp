#include "scores/table_file.h"

#include <algorithm>

#include "common/line_reader.h"
#include "common/number.h"
#include "scores/record_line.h"

namespace scores {

std::string FormatTable(TableLayout layout, const ScoreTable& table) {
  // One allocation for the whole file: the texts plus at most this many
  // bytes of heads, numbers and line ends per row.
  constexpr std::size_t kRowFrame = 4 * (1 + 6 + 3 + 1 + 11) + 2;
  std::size_t size = 8;
  for (int place = 1; place <= kPlaces; ++place)
    size += table.at(place).name.size() + table.at(place).date.size() + kRowFrame;
  std::string content;
  content.reserve(size);
  for (int place = 1; place <= kPlaces; ++place) {
    const ScoreEntry& row = table.at(place);
    for (const FieldWord& field : layout) {
      content += Head(field.word, place).text();
      switch (field.field) {
        case Field::kName: content += row.name; break;
        case Field::kPoints: AppendNumber(content, row.points); break;
        case Field::kTime: AppendNumber(content, row.time); break;
        case Field::kDate: content += row.date; break;
      }
    }
    content += "\r\n";
  }
  content += "&ok=1\r\n";
  return content;
}

void ParseTable(TableLayout layout, std::string_view content, ScoreTable& table) {
  constexpr std::size_t kMostFields = 8;
  std::string_view words[kMostFields];
  std::string_view values[kMostFields];
  const std::size_t count = std::min(layout.size(), kMostFields);
  for (std::size_t i = 0; i < count; ++i) words[i] = layout[i].word;
  LineReader reader(content);
  for (int place = 1; place <= kPlaces; ++place) {
    ExtractValues(reader.Next(), {words, count}, place, {values, count});
    ScoreEntry& row = table.at(place);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view value = values[i];
      switch (layout[i].field) {
        case Field::kName: row.name = value; break;
        case Field::kPoints: row.points = ParseNumber(value); break;
        case Field::kTime: row.time = ParseNumber(value); break;
        case Field::kDate: row.date = value; break;
      }
    }
  }
}

void ResetTable(TableLayout layout, const platform::LockedFile& file) {
  file.Replace(FormatTable(layout, ScoreTable()));
}

ScoreTable LoadTable(TableLayout layout, const platform::LockedFile& file) {
  ScoreTable table;
  ParseTable(layout, file.Read(), table);
  return table;
}

void SaveTable(TableLayout layout, const platform::LockedFile& file, const ScoreTable& table) {
  file.Replace(FormatTable(layout, table));
}

}  // namespace scores
