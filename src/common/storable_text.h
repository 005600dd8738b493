#pragma once

#include <string_view>

namespace scores {

// Refuses text that would not read back whole from a file: a CR ends the
// line and a Ctrl-Z the file, and an "&" starts another field. Extra lists
// characters that the caller's place refuses too ("=" in a settings key).
// Raises the invalid-character error naming the whole text.
void RequireStorable(std::string_view text, std::string_view extra = {});

}  // namespace scores
