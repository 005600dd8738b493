// Properties of table files: whatever loads saves to a file of 101 CR LF
// lines that loads to the same table, for both kinds; the quick reading of
// the lines this program writes gives what the general field search gives,
// table or report alike, on any content and on saved tables with a few bytes
// changed (the quick way's own ground); and the one-pass field search finds
// in any line what the plain head search finds.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/error.h"
#include "scores/layouts.h"
#include "scores/record_line.h"
#include "scores/table_file.h"
#include "support/error_of.h"
#include "support/reference_forms.h"

namespace {

void CheckRoundTrip(scores::TableLayout layout, const std::string& content) {
  scores::ScoreTable table;
  try {
    table = scores::ParseTable(layout, content);
  } catch (const scores::Error&) {
    return;  // a damaged file is refused, which is fine
  }
  const std::string saved = scores::FormatTable(layout, table);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = saved.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  if (lines != 101 || !saved.ends_with("\r\n&ok=1\r\n")) std::abort();
  if (!(scores::ParseTable(layout, saved) == table)) std::abort();
}

void CheckBothWays(scores::TableLayout layout, const std::string& content) {
  std::optional<scores::ScoreTable> quick;
  std::optional<scores::ScoreTable> general;
  const std::optional<scores::Error> quick_error =
      scores::ErrorOf([&] { quick = scores::ParseTable(layout, content); });
  const std::optional<scores::Error> general_error =
      scores::ErrorOf([&] { general = scores::ParseTableBySearch(layout, content); });
  if (quick_error.has_value() != general_error.has_value()) std::abort();
  if (quick_error) {
    if (quick_error->number() != general_error->number() || quick_error->text() != general_error->text()) std::abort();
  } else if (!(*quick == *general)) {
    std::abort();
  }
}

// A full table of the kind as this program saves it, with names, numbers
// and dates of several lengths.
std::string SavedTable(scores::TableLayout layout) {
  scores::ScoreTable table;
  for (int place = 1; place <= scores::kPlaces; ++place) {
    table.Set(place, {.name = "Spieler " + std::string(static_cast<std::size_t>(place % 13), 'x'),
                      .points = place * 977 - 40'000,
                      .time = place % 7,
                      .date = place % 5 == 0 ? "" : "17.12.2026"});
  }
  return scores::FormatTable(layout, table);
}

// The saved table with the input's bytes spliced in: its first two bytes
// say where, its third how many of the table's bytes they replace.
std::string Spliced(const std::string& table, const std::string& input) {
  if (input.size() < 3) return table;
  const std::size_t at =
      (static_cast<unsigned char>(input[0]) << 8 | static_cast<unsigned char>(input[1])) % table.size();
  const std::size_t removed = static_cast<unsigned char>(input[2]) % 16;
  return std::string(table).replace(at, removed, input.substr(3));
}

void CheckFieldSearch(std::string_view line) {
  const std::string_view words[] = {scores::kSecondKindLayout[0].word, scores::kSecondKindLayout[1].word,
                                    scores::kFirstKindLayout[0].word, scores::kFirstKindLayout[1].word,
                                    scores::kFirstKindLayout[2].word};
  std::string_view values[std::size(words)];
  for (int place : {1, 7, 10, 100}) {
    scores::ExtractValues(line, words, place, values);
    for (std::size_t i = 0; i < std::size(words); ++i) {
      if (values[i] != scores::ExtractValue(scores::Head(words[i], place).text(), line)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string first_saved = SavedTable(scores::kFirstKindLayout);
  static const std::string second_saved = SavedTable(scores::kSecondKindLayout);
  const std::string content(reinterpret_cast<const char*>(data), size);
  CheckFieldSearch(content.substr(0, 256));
  for (const scores::TableLayout layout :
       {scores::TableLayout(scores::kFirstKindLayout), scores::TableLayout(scores::kSecondKindLayout)}) {
    CheckRoundTrip(layout, content);
    CheckBothWays(layout, content);
  }
  CheckBothWays(scores::kFirstKindLayout, Spliced(first_saved, content));
  CheckBothWays(scores::kSecondKindLayout, Spliced(second_saved, content));
  // A table of the other kind, which the quick way must leave line by line.
  CheckBothWays(scores::kFirstKindLayout, Spliced(second_saved, content));
  CheckBothWays(scores::kSecondKindLayout, Spliced(first_saved, content));
  return 0;
}
