/*
 * Finds a field by plain search and leaves the digits and the settings grammar to PutNumber and
 * SettingsReader.
 */
#include "support/reference_forms.h"

#include "common/number.h"

namespace scores {

Head::Head(std::string_view word, int place) : text_("&" + std::string(word) + std::to_string(place) + "=") {}

std::string_view ExtractValue(std::string_view head, std::string_view line) {
  const std::size_t found = line.find(head);
  if (found == std::string_view::npos) return {};
  const std::string_view rest = line.substr(found + head.size());
  // Without a later "&", npos keeps everything: "&p7=12" gives "12".
  return rest.substr(0, rest.find('&'));
}

std::string FormatNumber(std::int32_t value) {
  // Fits the longest value, -2147483648, without a terminator.
  char text[11];
  return std::string(text, PutNumber(text, value));
}

SettingsTable ParseSettings(std::string_view content) {
  SettingsReader reader;
  reader.Take(content);
  return reader.Finish();
}

}  // namespace scores
