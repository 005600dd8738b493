#include "scores/table_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/line_reader.h"
#include "common/number.h"
#include "scores/record_line.h"

namespace scores {

namespace {

char* Put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string FormatTable(TableLayout layout, const ScoreTable& table) {
  // One buffer for the whole file, written through a cursor: the texts plus
  // at most this many bytes per pair ("&", the word, the place, "=", a
  // number) and the line end per row.
  std::size_t longest_word = 0;
  for (const FieldWord& field : layout) longest_word = std::max(longest_word, field.word.size());
  const std::size_t row_frame = layout.size() * (1 + longest_word + 3 + 1 + 11) + 2;
  constexpr std::string_view kClosingLine = "&ok=1\r\n";
  std::size_t size = kClosingLine.size();
  for (int place = 1; place <= kPlaces; ++place) {
    size += table.at(place).name.size() + table.at(place).date.size() + row_frame;
  }
  std::string content;
  content.resize_and_overwrite(size, [&](char* const start, std::size_t) {
    char* out = start;
    for (int place = 1; place <= kPlaces; ++place) {
      const ScoreEntry& row = table.at(place);
      for (const FieldWord& field : layout) {
        out = PutHead(out, field.word, place);
        switch (field.field) {
          case Field::kName: out = Put(out, row.name); break;
          case Field::kPoints: out = PutNumber(out, row.points); break;
          case Field::kTime: out = PutNumber(out, row.time); break;
          case Field::kDate: out = Put(out, row.date); break;
        }
      }
      *out++ = '\r';
      *out++ = '\n';
    }
    out = Put(out, kClosingLine);
    return static_cast<std::size_t>(out - start);
  });
  return content;
}

ScoreTable ParseTable(TableLayout layout, std::string content) {
  constexpr std::size_t kMostFields = 8;
  std::string_view words[kMostFields];
  std::string_view values[kMostFields];
  const std::size_t count = std::min(layout.size(), kMostFields);
  for (std::size_t i = 0; i < count; ++i) words[i] = layout[i].word;
  ScoreTable table(std::move(content));
  LineReader reader(table.content());
  for (int place = 1; place <= kPlaces; ++place) {
    ExtractValues(reader.Next(), {words, count}, place, {values, count});
    ScoreEntry row;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view value = values[i];
      switch (layout[i].field) {
        case Field::kName: row.name = value; break;
        case Field::kPoints: row.points = ParseNumber(value); break;
        case Field::kTime: row.time = ParseNumber(value); break;
        case Field::kDate: row.date = value; break;
      }
    }
    table.SetRead(place, row);  // views of the content the table keeps
  }
  return table;
}

}  // namespace scores
