#include "common/storable_text.h"

#include <string>

#include "common/error.h"

namespace scores {

void RequireStorable(std::string_view text, std::string_view extra) {
  const std::string refused = std::string("\r\x1A&") + std::string(extra);
  if (text.find_first_of(refused) != std::string_view::npos) throw InvalidCharacterError(std::string(text));
}

}  // namespace scores
