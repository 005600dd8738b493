#include "scores/table_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/line_reader.h"
#include "common/number.h"
#include "scores/record_line.h"
#include "scores/written_line.h"

namespace scores {

namespace {

char* Put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string FormatTable(TableLayout layout, const ScoreTable& table) {
  HeadStart starts[kMostFields];
  for (std::size_t i = 0; i < layout.size(); ++i) starts[i] = HeadStart(layout[i].word);
  // One buffer for the whole file, written through a cursor: the texts plus
  // at most this many bytes per pair ("&", the word, the place, "=", a
  // number) and the line end per row, and the bytes a head may write beyond
  // its end.
  const std::size_t row_frame = layout.size() * (1 + kLongestFieldWord + 3 + 1 + 11) + 2;
  constexpr std::string_view kClosingLine = "&ok=1\r\n";
  std::size_t size = kClosingLine.size() + 8;
  for (int place = 1; place <= kPlaces; ++place) {
    size += table.at(place).name.size() + table.at(place).date.size() + row_frame;
  }
  std::string content;
  content.resize_and_overwrite(size, [&](char* const start, std::size_t) {
    char* out = start;
    PlaceEnd place_end(1);
    for (int place = 1; place <= kPlaces; ++place, place_end.Advance()) {
      const ScoreEntry& row = table.at(place);
      for (std::size_t i = 0; i < layout.size(); ++i) {
        out = PutHead(out, starts[i], place_end);
        switch (layout[i].field) {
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

namespace {

// The table of a content, each line read by a WrittenLineReader where it can
// (when written_first) and by the general field search where not.
ScoreTable ReadTable(TableLayout layout, std::string content, bool written_first) {
  std::string_view words[kMostFields];
  // One more value than fields, always empty: where a field the layout lacks
  // is taken from.
  std::string_view values[kMostFields + 1];
  const std::size_t count = std::min(layout.size(), kMostFields);
  std::size_t value_of[4] = {count, count, count, count};  // the index of each Field's value
  for (std::size_t i = 0; i < count; ++i) {
    words[i] = layout[i].word;
    value_of[static_cast<std::size_t>(layout[i].field)] = i;
  }
  const std::size_t name = value_of[static_cast<std::size_t>(Field::kName)];
  const std::size_t points = value_of[static_cast<std::size_t>(Field::kPoints)];
  const std::size_t time = value_of[static_cast<std::size_t>(Field::kTime)];
  const std::size_t date = value_of[static_cast<std::size_t>(Field::kDate)];
  const WrittenLineReader written(layout.first(count));

  ScoreTable table(std::move(content));
  std::string_view rest = FileText(table.content());
  PlaceEnd place_end(1);
  for (int place = 1; place <= kPlaces; ++place, place_end.Advance()) {
    if (!written_first || !written.Read(rest, place_end, {values, count})) {
      ExtractValues(TakeLine(rest), {words, count}, place, {values, count});
    }
    // Points before time, the order of both layouts' fields.
    ScoreEntry row{.name = values[name], .date = values[date]};
    if (points != count) row.points = ParseNumber(values[points]);
    if (time != count) row.time = ParseNumber(values[time]);
    table.SetViewing(place, row);
  }
  return table;
}

}  // namespace

ScoreTable ParseTable(TableLayout layout, std::string content) { return ReadTable(layout, std::move(content), true); }

ScoreTable ParseTableBySearch(TableLayout layout, std::string content) {
  return ReadTable(layout, std::move(content), false);
}

}  // namespace scores
