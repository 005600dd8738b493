/*
 * Joins two path parts by looking at both sides of the seam: two separators lose one, none gains
 * one, and a single one stays.
 */
#include "common/file_path.h"

namespace scores {

template <class Char>
std::basic_string<Char> JoinPath(std::basic_string_view<Char> directory, std::basic_string_view<Char> name,
                                 Char separator) {
  const bool dir_ends = !directory.empty() && directory.back() == separator;
  const bool name_begins = !name.empty() && name.front() == separator;
  std::basic_string<Char> path(directory);
  if (dir_ends && name_begins) {
    name.remove_prefix(1);
  } else if (!dir_ends && !name_begins) {
    path += separator;
  }
  path += name;
  return path;
}

// The template's body is only in this file, so a further character type needs its own line here to
// link.
template std::string JoinPath<char>(std::string_view, std::string_view, char);
template std::wstring JoinPath<wchar_t>(std::wstring_view, std::wstring_view, wchar_t);

}  // namespace scores
