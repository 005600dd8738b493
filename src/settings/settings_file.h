#pragma once

#include <string>

#include "common/run_context.h"
#include "platform/platform.h"
#include "settings/settings_table.h"

// The settings file config.dat in the working directory.

namespace scores {

SettingsTable LoadSettings(const platform::LockedFile& file);
void SaveSettings(const platform::LockedFile& file, const SettingsTable& entries);

// Sets one key (the last entry of that key where the file holds several, a
// new entry after the others where it holds none) and rewrites the file.
void SetSetting(const RunContext& run, const std::string& key, const std::string& value);

}  // namespace scores
