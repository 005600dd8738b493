#pragma once

// What the Windows files of the platform layer share (the POSIX ones share
// posix_layer.h).

#include <string>

#include "platform/platform.h"

namespace scores::platform {

// The working folder of a run: its full path, as the system gave it.
struct Folder::Handle {
  std::string path;
};

// The program's input/output error number for a GetLastError value.
int Win32Number(unsigned long error);

// Raises the input/output error of GetLastError's value.
[[noreturn]] void ThrowLastError();

}  // namespace scores::platform
