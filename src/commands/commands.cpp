#include "commands/commands.h"

#include <string_view>

#include "commands/information.h"
#include "common/run_context.h"
#include "platform/platform.h"
#include "scores/table_commands.h"
#include "settings/settings_file.h"

namespace scores {
namespace {

struct Command {
  std::string_view keyword;
  bool needs_argument2;
  bool argument2_names_table;  // else it is a stored text (the settings key)
  Writes writes;
  void (*run)(const RunContext& run, const platform::Arguments& args);
};

using Args = platform::Arguments;

// Tested in this order; at most one row runs. For the table commands,
// argument 2 reaches the run as its TableFileName, in its form as a file name.
constexpr Command kCommands[] = {
    {"hs_eintrag", true, true, Writes::kAlways,
     [](const RunContext& run, const Args& a) { EnterIntoFirstKindTable(run, a[3], a[4]); }},
    {"hs_reset", false, true, Writes::kAlways, [](const RunContext& run, const Args&) { ResetFirstKindTable(run); }},
    {"hs_check", false, true, Writes::kWhereMissing,
     [](const RunContext& run, const Args&) { CheckFirstKindTable(run); }},
    // Points and time are both argument 4.
    {"hs2_eintrag", true, true, Writes::kAlways,
     [](const RunContext& run, const Args& a) { EnterIntoSecondKindTable(run, a[3], a[4], a[4]); }},
    {"hs2_reset", false, true, Writes::kAlways, [](const RunContext& run, const Args&) { ResetSecondKindTable(run); }},
    {"config", true, false, Writes::kAlways, [](const RunContext& run, const Args& a) { SetSetting(run, a[2], a[3]); }},
};

}  // namespace

void PerformCommand(const platform::Arguments& args, const OpenFolder& open_folder) {
  for (const Command& command : kCommands) {
    if (args[1] == command.keyword && (!command.needs_argument2 || !args[2].empty())) {
      const std::string table = command.argument2_names_table ? args.file_name : std::string();
      const platform::Folder folder =
          open_folder(command.argument2_names_table ? table : kSettingsFileName, command.writes);
      const RunContext run{folder, table};
      command.run(run, args);
      return;
    }
  }
}

void RunCommand(const platform::Arguments& args, const std::string& title) {
  PerformCommand(args, [](const std::string&, Writes) { return platform::Folder::Current(); });
  if (args[1].empty()) platform::ShowInformation(title, InformationText());
}

}  // namespace scores
