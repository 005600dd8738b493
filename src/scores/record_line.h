#pragma once

#include <string>
#include <string_view>

namespace scores {

// The head of a field in a record line: "&", the field word, the place and "="
// (for example &p7=).
std::string Head(std::string_view word, int place);

// The value behind the first occurrence of the head, up to the next "&" or the
// end of the line; empty when the line lacks the head.
std::string_view ExtractValue(std::string_view head, std::string_view line);

}  // namespace scores
