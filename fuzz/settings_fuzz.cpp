// Properties of config.dat: every entry read has a key without "=" or "&"
// and a value without "&", CR or Ctrl-Z, and what is written reads back as
// the same entries; more than 100 entries are refused, never kept.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "settings/settings_table.h"
#include "support/reference_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::vector<scores::Setting> entries;
  try {
    entries = scores::ParseSettings(content);
  } catch (const scores::Error&) {
    return 0;  // more than 100 entries are refused, which is fine
  }
  if (entries.size() > scores::kSettingSlots) std::abort();
  for (const scores::Setting& s : entries) {
    if (s.key.empty() || s.key.find_first_of("=&\r\x1A") != std::string::npos) std::abort();
    if (s.value.find_first_of("&\r\x1A") != std::string::npos) std::abort();
  }
  const std::string saved = scores::FormatSettings(entries);
  if (saved.find_first_of("\r") != std::string::npos) std::abort();
  if (scores::ParseSettings(saved) != entries) std::abort();
  return 0;
}
