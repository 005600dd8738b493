/*
 * Keeps text from breaking a file's lines and fields: one function throws on a bad character, the
 * other filters, both by the same list.
 */
#include "common/storable_text.h"

#include <string>

#include "common/error.h"

namespace scores {

namespace {

constexpr std::string_view kUnstorable = "\r\x1A&";  // ends the line, ends the file, starts a field

}  // namespace

void RequireStorable(std::string_view text, std::string_view extra) {
  if (text.find_first_of(kUnstorable) != std::string_view::npos ||
      (!extra.empty() && text.find_first_of(extra) != std::string_view::npos)) {
    throw InvalidCharacterError(std::string(text));
  }
}

std::string DropUnstorable(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    // Extra characters are not considered here: "15&d2=x" becomes "15d2=x", with its "=" kept.
    if (kUnstorable.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

}  // namespace scores
