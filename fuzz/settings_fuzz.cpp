// Properties of config.dat: every entry read has a key without "=" or "&"
// and a value without "&", CR or Ctrl-Z, and what is written reads back as
// the same entries.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::vector<scores::Setting> entries = scores::ParseSettings(content);
  for (const scores::Setting& s : entries) {
    if (s.key.empty() || s.key.find_first_of("=&\r\x1A") != std::string::npos) std::abort();
    if (s.value.find_first_of("&\r\x1A") != std::string::npos) std::abort();
  }
  const std::string saved = scores::FormatSettings(entries);
  if (saved.find_first_of("\r") != std::string::npos) std::abort();
  if (scores::ParseSettings(saved) != entries) std::abort();
  return 0;
}
