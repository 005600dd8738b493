#pragma once

// Letters A to Z made small (or a to z capital), and no other byte touched: names of files,
// hosts and programs compared the way Windows and HTTP compare them,
// whatever the user's locale says.

#include <string>
#include <string_view>

namespace scores {

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace scores
