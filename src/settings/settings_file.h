#pragma once

#include <string>

// The settings file config.dat in the working directory, held in Run.Settings.

namespace scores {

void LoadSettings();
void SaveSettings();

// Sets one key (the last entry of that key where the file holds several, a
// new entry after the others where it holds none) and rewrites the file.
void SetSetting(const std::string& key, const std::string& value);

}  // namespace scores
