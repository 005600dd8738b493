#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scores {

// Splits a process command-line text into its tokens, the program's path
// first. Blanks and control characters separate tokens; a double quote opens
// a stretch up to the next one (or the end) in which blanks belong to the
// token; quotes are dropped and a backslash is an ordinary character; a pair
// of quotes standing where a token would begin makes no token.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace scores
