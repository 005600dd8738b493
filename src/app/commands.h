#pragma once

#include "platform/platform.h"

namespace scores {

// Runs the one command that argument 1 names, or shows the information
// message when argument 1 is empty. An unknown keyword does nothing.
void RunCommand(const platform::Arguments& args, const std::string& title);

}  // namespace scores
