#include "app/commands.h"

#include <string_view>

#include "app/information.h"
#include "common/run_context.h"
#include "platform/platform.h"
#include "scores/first_kind.h"
#include "scores/second_kind.h"
#include "settings/settings_file.h"

namespace scores {
namespace {

struct Command {
  std::string_view keyword;
  bool needs_argument2;
  void (*run)(const RunContext& run, const platform::Arguments& args);
};

// Tested in this order; at most one row runs. Argument 2 reaches the table
// commands as the run's TableFileName, in its form as a file name.
constexpr Command kCommands[] = {
    {"hs_eintrag", true, [](const RunContext& run, const platform::Arguments& a) { EnterScore1(run, a[3], a[4]); }},
    {"hs_reset", false, [](const RunContext& run, const platform::Arguments&) { ResetTable1(run); }},
    {"hs_check", false, [](const RunContext& run, const platform::Arguments&) { CheckTable1(run); }},
    // Points and time are both argument 4.
    {"hs2_eintrag", true,
     [](const RunContext& run, const platform::Arguments& a) { EnterScore2(run, a[3], a[4], a[4]); }},
    {"hs2_reset", false, [](const RunContext& run, const platform::Arguments&) { ResetTable2(run); }},
    {"config", true, [](const RunContext& run, const platform::Arguments& a) { SetSetting(run, a[2], a[3]); }},
};

}  // namespace

void RunCommand(const platform::Arguments& args, const std::string& title) {
  for (const Command& command : kCommands) {
    if (args[1] == command.keyword && (!command.needs_argument2 || !args[2].empty())) {
      // Only a command that touches a file needs the working directory.
      const platform::Folder work_folder = platform::Folder::Current();
      const RunContext run{work_folder, args.file_name};
      command.run(run, args);
      break;
    }
  }
  if (args[1].empty()) platform::ShowInformation(title, InformationText());
}

}  // namespace scores
