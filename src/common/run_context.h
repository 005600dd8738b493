#pragma once

// What a run knows when its command starts, handed to the operation as a
// value: the working directory and the table file's name captured at the
// start, and the platform's path separator.

#include <string>

#include "common/file_path.h"

namespace scores {

struct RunContext {
  std::string WorkDir;        // the current directory as the system reports it
  std::string TableFileName;  // argument 2, unchanged
  char separator = '/';
};

// The score table file: WorkDir joined with TableFileName.
inline std::string TablePath(const RunContext& run) { return JoinPath(run.WorkDir, run.TableFileName, run.separator); }

// The settings file: WorkDir joined with "config.dat".
inline std::string SettingsPath(const RunContext& run) { return JoinPath(run.WorkDir, "config.dat", run.separator); }

}  // namespace scores
