#include "settings/settings_file.h"

#include "common/storable_text.h"

namespace scores {

SettingsTable LoadSettings(const platform::LockedFile& file) {
  SettingsReader reader;
  file.ReadInParts([&reader](std::string_view part) { return reader.Take(part); });
  return reader.Finish();
}

void SaveSettings(const platform::LockedFile& file, const SettingsTable& entries) {
  file.Replace(FormatSettings(entries));
}

void SetSetting(const RunContext& run, const std::string& key, const std::string& value) {
  RequireStorable(key, "=");  // the key is named first where both are refused
  RequireStorable(value);
  const platform::LockedFile file(run.WorkFolder, kSettingsFileName);
  SettingsTable entries;
  if (file.Exists()) entries = LoadSettings(file);
  SetEntry(entries, key, value);
  SaveSettings(file, entries);
}

}  // namespace scores
