#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scores {

struct Setting {
  std::string key;
  std::string value;

  bool operator==(const Setting&) const = default;
};

inline constexpr std::size_t kSettingSlots = 100;

// The settings in file order. A file from another writer may hold more than
// the 100 slots; they are all kept, so that refusing to add one never drops
// any.
struct SettingsTable {
  std::vector<Setting> entries;
};

// The entries of config.dat's content: every line split at each "&", each
// piece split at its first "="; pieces without a key are skipped.
std::vector<Setting> ParseSettings(std::string_view content);

// The content of config.dat: "&key=value" per setting, no line end.
std::string FormatSettings(const std::vector<Setting>& entries);

}  // namespace scores
