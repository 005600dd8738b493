#pragma once

#include <string>
#include <string_view>

namespace scores {

// Refuses text that would not read back whole from a file: a CR ends the
// line and a Ctrl-Z the file, and an "&" starts another field. Extra lists
// characters that the caller's place refuses too ("=" in a settings key).
// Raises the invalid-character error naming the whole text.
void RequireStorable(std::string_view text, std::string_view extra = {});

// The program's own text (the date in the user's format) with what would not
// read back whole dropped, so that it never adds a field or a line.
std::string DropUnstorable(std::string_view text);

}  // namespace scores
