#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace scores {

// Performs the one command that argument 1 names in the folder that
// open_folder gives (called only when a command runs, since only a command
// needs a folder). An unknown or empty keyword does nothing. Failures raise
// the program's errors.
void PerformCommand(const platform::Arguments& args, const std::function<platform::Folder()>& open_folder);

// The run of this program: the command in the working folder, or the
// information message when argument 1 is empty.
void RunCommand(const platform::Arguments& args, const std::string& title);

}  // namespace scores
