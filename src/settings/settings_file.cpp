/*
 * Sets one entry of config.dat by reading the file into a table, changing it there and writing it
 * back through the same LockedFile.
 */
#include "settings/settings_file.h"

#include "common/storable_text.h"
#include "platform/platform.h"
#include "settings/settings_table.h"

namespace scores {

void SetSetting(const RunContext& run, const std::string& key, const std::string& value) {
  RequireStorable(key, "=");  // the key is named first where both are refused
  RequireStorable(value);
  const platform::LockedFile file(run.WorkFolder, kSettingsFileName);
  SettingsTable entries;
  if (file.Exists()) {
    SettingsReader reader;
    file.ReadInParts([&reader](std::string_view part) { return reader.Take(part); });
    entries = reader.Finish();
  }
  // Throws when a new key meets a full table, before Replace is reached.
  SetEntry(entries, key, value);
  file.Replace(FormatSettings(entries));
}

}  // namespace scores
