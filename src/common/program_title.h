#pragma once

#include <string>
#include <string_view>

namespace scores {

// The caption of both messages: the program file's name without its directory
// and without everything from its first "." on, every character after the
// first in lower case (SCORES.EXE gives Scores). The directory ends at the
// last of the given separators.
std::string ProgramTitle(std::string_view program_path, std::string_view separators);

}  // namespace scores
