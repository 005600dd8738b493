#pragma once

// Hexadecimal digits, both ways: a stored score may be written in them, and
// the browser program writes secrets, escapes and hashes in them.

#include <string>
#include <string_view>

namespace scores {

enum class HexCase { kLower, kUpper };

// The value of a hexadecimal digit of either case, or -1 for any other byte.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the byte's two digits, the high one first.
inline void AppendHex(std::string& out, unsigned char byte, HexCase letters = HexCase::kLower) {
  const char* const digits = letters == HexCase::kLower ? "0123456789abcdef" : "0123456789ABCDEF";
  out += digits[byte >> 4];
  out += digits[byte & 0xf];
}

// The bytes as lower-case digits, two for each.
inline std::string HexOf(std::string_view bytes) {
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char c : bytes) AppendHex(hex, static_cast<unsigned char>(c));
  return hex;
}

}  // namespace scores
