/*
 * Cuts a path down to a title: the part after the last separator and before its first dot, with A
 * to Z made small after the first byte, so "/bin/SCORES.exe" gives "Scores".
 */
#include "common/program_title.h"

namespace scores {

std::string ProgramTitle(std::string_view program_path, std::string_view separators) {
  const std::size_t last_separator = program_path.find_last_of(separators);
  std::string_view name =
      last_separator == std::string_view::npos ? program_path : program_path.substr(last_separator + 1);
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

}  // namespace scores
