#include "settings/settings_table.h"

#include "common/line_reader.h"

namespace scores {

std::vector<Setting> ParseSettings(std::string_view content) {
  std::vector<Setting> entries;
  LineReader reader(content);
  while (!reader.AtEnd()) {
    std::string_view line = reader.Next();
    for (;;) {
      const std::size_t amp = line.find('&');
      const std::string_view piece = line.substr(0, amp);
      const std::size_t equals = piece.find('=');
      if (equals != std::string_view::npos && equals > 0) {
        entries.push_back({std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1))});
      }
      if (amp == std::string_view::npos) break;
      line.remove_prefix(amp + 1);
    }
  }
  return entries;
}

std::string FormatSettings(const std::vector<Setting>& entries) {
  std::string content;
  for (const Setting& s : entries) {
    content += '&';
    content += s.key;
    content += '=';
    content += s.value;
  }
  return content;
}

}  // namespace scores
