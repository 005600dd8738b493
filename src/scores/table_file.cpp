#include "scores/table_file.h"

#include "common/line_reader.h"
#include "common/number.h"
#include "platform/platform.h"
#include "scores/record_line.h"

namespace scores {

std::string FormatTable(TableLayout layout, const ScoreTable& table) {
  std::string content;
  for (int place = 1; place <= kPlaces; ++place) {
    const ScoreEntry& row = table.at(place);
    for (const FieldWord& field : layout) {
      content += Head(field.word, place);
      switch (field.field) {
        case Field::kName: content += row.name; break;
        case Field::kPoints: content += FormatNumber(row.points); break;
        case Field::kTime: content += FormatNumber(row.time); break;
        case Field::kDate: content += row.date; break;
      }
    }
    content += "\r\n";
  }
  content += "&ok=1\r\n";
  return content;
}

void ParseTable(TableLayout layout, std::string_view content, ScoreTable& table) {
  LineReader reader(content);
  for (int place = 1; place <= kPlaces; ++place) {
    const std::string_view line = reader.Next();
    ScoreEntry& row = table.at(place);
    for (const FieldWord& field : layout) {
      const std::string_view value = ExtractValue(Head(field.word, place), line);
      switch (field.field) {
        case Field::kName: row.name = value; break;
        case Field::kPoints: row.points = ParseNumber(value); break;
        case Field::kTime: row.time = ParseNumber(value); break;
        case Field::kDate: row.date = value; break;
      }
    }
  }
}

void ResetTable(TableLayout layout, const std::string& path) {
  platform::ReplaceFile(path, FormatTable(layout, ScoreTable()));
}

void LoadTable(TableLayout layout, const std::string& path, ScoreTable& table) {
  if (!platform::FileExists(path)) ResetTable(layout, path);
  ParseTable(layout, platform::ReadFile(path), table);
}

void SaveTable(TableLayout layout, const std::string& path, const ScoreTable& table) {
  platform::ReplaceFile(path, FormatTable(layout, table));
}

}  // namespace scores
