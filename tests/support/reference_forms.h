#pragma once

// The plain statements of rules that the program runs in faster forms, for
// the tests and fuzzers that check the fast forms against them; the program
// links none of them.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_table.h"

namespace scores {

// The head of a field as a text of its own: "&", the field word, the place
// and "=" (for example &p7=).
class Head {
 public:
  Head(std::string_view word, int place);
  std::string_view text() const { return text_; }

 private:
  std::string text_;
};

// The value behind the first occurrence of the head, up to the next "&" or the
// end of the line; empty when the line lacks the head.
std::string_view ExtractValue(std::string_view head, std::string_view line);

// Decimal text with "-" for negatives, no plus sign and no leading zeros.
std::string FormatNumber(std::int32_t value);

// The entries of the whole content of config.dat, as SettingsReader reads it.
SettingsTable ParseSettings(std::string_view content);

}  // namespace scores
