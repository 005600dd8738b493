#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scores {

// Writes the head of a field in a record line at out: "&", the field word,
// the place (1 to 999) and "=" (for example &p7=). Gives the end of what it
// wrote, at most the word's length and 5 bytes.
// Inline: a save writes hundreds of them.
inline char* PutHead(char* out, std::string_view word, int place) {
  *out++ = '&';
  for (const char c : word) *out++ = c;
  if (place >= 100) *out++ = static_cast<char>('0' + place / 100 % 10);
  if (place >= 10) *out++ = static_cast<char>('0' + place / 10 % 10);
  *out++ = static_cast<char>('0' + place % 10);
  *out++ = '=';
  return out;
}

// The values of the heads of several field words of one place, in one pass
// over the line: values[i] gets the value behind the first occurrence of
// words[i]'s head, up to the next "&" or the end of the line, or empty where
// the line lacks it (the rule ExtractValue states plainly, in
// tests/support/reference_forms.h).
void ExtractValues(std::string_view line, std::span<const std::string_view> words, int place,
                   std::span<std::string_view> values);

}  // namespace scores
