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
  const platform::Folder& WorkFolder;  // held since the start of the command
  std::string TableFileName;           // empty for a command that names no table
};

}  // namespace scores
