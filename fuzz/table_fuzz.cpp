// Properties of table files: whatever loads saves to a file of 101 CR LF
// lines that loads to the same table, for both kinds; and the one-pass field
// search finds in any line what the plain head search finds.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "scores/layouts.h"
#include "scores/record_line.h"
#include "scores/table_file.h"
#include "support/reference_forms.h"

namespace {

void Check(scores::TableLayout layout, const std::string& content) {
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
  const std::string content(reinterpret_cast<const char*>(data), size);
  CheckFieldSearch(content.substr(0, 256));
  Check(scores::kFirstKindLayout, content);
  Check(scores::kSecondKindLayout, content);
  return 0;
}
