/*
 * Reads the number forms that the inline ParseNumber passes on. ParseAnyNumber skips spaces, lets
 * the prefix choose between ParseHex and ParseDecimal, and turns an empty result from either into
 * the conversion error.
 */
#include "common/number.h"

#include <charconv>
#include <optional>

#include "common/error.h"
#include "common/hex.h"

namespace scores {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a hexadecimal prefix at the start of the text, or 0.
std::size_t HexPrefixLength(std::string_view s) {
  if (s.starts_with("0x") || s.starts_with("0X")) return 2;
  if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) return 1;
  return 0;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = HexValue(c);
    if (d < 0) return std::nullopt;
    // Counting starts at the first digit that is not 0, so "$000000001" is read as 1 while
    // "$100000000" is refused at its ninth digit.
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ParseDecimal(std::string_view s) {
  bool negative = false;
  if (s.starts_with('-') || s.starts_with('+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value cannot overflow 64 bits however long the text is.
    // 2147483648 itself must pass, as it is valid after a "-"; the check below the loop refuses it
    // without one.
    if (value > std::int64_t{1} << 31) return std::nullopt;  // leading zeros never reach this
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ParseAnyNumber(std::string_view text) {
  std::string_view s = text;
  while (s.starts_with(' ')) s.remove_prefix(1);
  const std::size_t prefix = HexPrefixLength(s);
  const auto value = prefix > 0 ? ParseHex(s.substr(prefix)) : ParseDecimal(s);
  if (!value) throw ConversionError(std::string(text));
  return *value;
}

}  // namespace scores
