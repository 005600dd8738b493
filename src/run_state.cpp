/*
 * Holds the run's one state object and joins both file paths from it afresh at each call.
 */
#include "run_state.h"

#include "common/file_path.h"
#include "platform/platform.h"

namespace scores {

RunState Run;

std::string TablePath() { return JoinPath(Run.WorkDir, Run.TableFileName, platform::PathSeparator()); }

std::string SettingsPath() { return JoinPath(Run.WorkDir, "config.dat", platform::PathSeparator()); }

}  // namespace scores
