#pragma once

#include <string>

#include "common/run_context.h"

// The settings file config.dat in the working folder.

namespace scores {

// The name of the settings file in the working folder.
inline constexpr const char* kSettingsFileName = "config.dat";

// Sets one key (the last entry of that key where the file holds several, a
// new entry after the others where it holds none) and rewrites the file.
void SetSetting(const RunContext& run, const std::string& key, const std::string& value);

}  // namespace scores
