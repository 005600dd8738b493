#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

// Reads a 32-bit whole number the way stored tables and callers write it:
// leading spaces, then either an optional sign and decimal digits within the
// 32-bit range, or one of the prefixes "$", "x", "X", "0x", "0X" and at most
// eight significant hexadecimal digits taken as a 32-bit pattern. Anything
// else raises the conversion error naming the whole text.
std::int32_t ParseAnyNumber(std::string_view text);

// ParseAnyNumber, with the numbers a table holds (one to nine decimal digits,
// which cannot overflow) read inline: a load reads a hundred or more.
inline std::int32_t ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return ParseAnyNumber(text);
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return ParseAnyNumber(text);
    value = value * 10 + (c - '0');
  }
  return value;
}

// Writes the number at out, which has room for the longest, 11 bytes, as
// decimal text with "-" for negatives, no plus sign and no leading zeros.
// Gives the end of what it wrote.
inline char* PutNumber(char* out, std::int32_t value) { return std::to_chars(out, out + 11, value).ptr; }

}  // namespace scores
