#include "settings/settings_file.h"

#include <algorithm>

#include "common/error.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "run_state.h"

namespace scores {
namespace {

Error TooManySettings() { return Error(0, "Zu viele Einstellungen in config.dat"); }

}  // namespace

void LoadSettings() { Run.Settings.entries = ParseSettings(platform::ReadFile(SettingsPath())); }

void SaveSettings() { platform::ReplaceFile(SettingsPath(), FormatSettings(Run.Settings.entries)); }

void SetSetting(const std::string& key, const std::string& value) {
  RequireStorable(key, "=");
  RequireStorable(value);
  std::vector<Setting>& entries = Run.Settings.entries;
  entries.clear();
  if (platform::FileExists(SettingsPath())) LoadSettings();
  if (entries.size() > kSettingSlots) throw TooManySettings();
  const auto last_match = std::find_if(entries.rbegin(), entries.rend(), [&](const Setting& s) { return s.key == key; });
  if (last_match != entries.rend()) {
    last_match->value = value;
  } else if (entries.size() < kSettingSlots) {
    entries.push_back({key, value});
  } else {
    throw TooManySettings();
  }
  SaveSettings();
}

}  // namespace scores
