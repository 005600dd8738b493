#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace scores {

// Whether a command writes its file whatever stands there, or only makes it
// where it is missing (hs_check).
enum class Writes { kAlways, kWhereMissing };

// The folder a command reads and writes the named file in (a table's name as
// a file name, or the settings file's).
using OpenFolder = std::function<platform::Folder(const std::string& file, Writes writes)>;

// Performs the one command that argument 1 names in the folder that
// open_folder gives (called only when a command runs, since only a command
// needs a folder). An unknown or empty keyword does nothing. Failures raise
// the program's errors.
void PerformCommand(const platform::Arguments& args, const OpenFolder& open_folder);

// The run of this program: the command in the working folder, or the
// information message when argument 1 is empty.
void RunCommand(const platform::Arguments& args, const std::string& title);

}  // namespace scores
