#pragma once

// What a run knows when its command starts, handed to the operation as a
// value: the folder it works in, held since the start, and the table file's
// name.

#include <string>

namespace scores {

namespace platform {
class Folder;
}

struct RunContext {
  const platform::Folder& WorkFolder;  // all files lie there (or below, by the path rule)
  std::string TableFileName;           // argument 2, unchanged
};

// The name of the settings file in the working folder.
inline constexpr const char* kSettingsFileName = "config.dat";

}  // namespace scores
