#pragma once

// Whether the tests run as root, whom no permission bit stops: a test of a
// folder this user may not read expects what root sees there instead.

#include <unistd.h>

namespace scores {

inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace scores
