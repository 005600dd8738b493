#pragma once

// What the Windows files code shares with the rest of the Windows layer.

#include <string>

namespace scores::platform {

// The program's input/output error number for a GetLastError value.
int Win32Number(unsigned long error);

// Removes what a killed run may have left of its temporary files in the
// directory. Only called with the directory's lock held.
void RemoveStaleTemporaries(const std::string& directory);

}  // namespace scores::platform
