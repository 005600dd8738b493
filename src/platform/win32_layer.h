#pragma once

// What the Windows files of the platform layer share (the POSIX ones share
// posix_layer.h).

#include <string>

namespace scores::platform {

// The program's input/output error number for a GetLastError value.
int Win32Number(unsigned long error);

// Raises the input/output error of GetLastError's value.
[[noreturn]] void ThrowLastError();

}  // namespace scores::platform
