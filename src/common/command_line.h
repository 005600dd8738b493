#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scores {

// Splits a process command-line text into its tokens, the program's path
// first. Blanks and control characters (code units 1 to 32) separate tokens;
// a double quote opens a stretch up to the next one (or the end) in which
// blanks belong to the token; quotes are dropped and a backslash is an
// ordinary character; a pair of quotes standing where a token would begin
// makes no token. For the narrow text and for the wide (UTF-16) one: split
// wide, no character outside ASCII can act as a quote or a separator.
template <class Char>
std::vector<std::basic_string<Char>> SplitCommandLine(std::basic_string_view<Char> text);

inline std::vector<std::string> SplitCommandLine(std::string_view text) { return SplitCommandLine<char>(text); }

}  // namespace scores
