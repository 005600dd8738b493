#pragma once

#include <string>
#include <string_view>

namespace scores {

// Joins a directory and a file name with exactly one separator between them.
// An empty name gives the directory with a separator behind it, which names
// the directory itself. For narrow text and for wide (UTF-16) text: Windows
// joins wide characters, so that no byte of a multi-byte code page (0x5C,
// the trail byte of many Japanese and Chinese characters) is taken for "\".
template <class Char>
std::basic_string<Char> JoinPath(std::basic_string_view<Char> directory, std::basic_string_view<Char> name,
                                 Char separator);

inline std::string JoinPath(std::string_view directory, std::string_view name, char separator) {
  return JoinPath<char>(directory, name, separator);
}

}  // namespace scores
