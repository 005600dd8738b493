#include "app/commands.h"

#include <string_view>

#include "app/information.h"
#include "run_state.h"
#include "scores/first_kind.h"
#include "scores/second_kind.h"
#include "settings/settings_file.h"

namespace scores {
namespace {

struct Command {
  std::string_view keyword;
  bool needs_argument2;
  void (*run)(const platform::Arguments& args);
};

// Tested in this order; at most one row runs. Argument 2 reaches the table
// commands through TableFileName.
constexpr Command kCommands[] = {
    {"hs_eintrag", true, [](const platform::Arguments& a) { EnterScore1(a[3], a[4]); }},
    {"hs_reset", false, [](const platform::Arguments&) { ResetTable1(); }},
    {"hs_check", false, [](const platform::Arguments&) { CheckTable1(); }},
    // Points and time are both argument 4.
    {"hs2_eintrag", true, [](const platform::Arguments& a) { EnterScore2(a[3], a[4], a[4]); }},
    {"hs2_reset", false, [](const platform::Arguments&) { ResetTable2(); }},
    {"config", true, [](const platform::Arguments& a) { SetSetting(a[2], a[3]); }},
};

}  // namespace

void RunCommand(const platform::Arguments& args, const std::string& title) {
  Run.WorkDir = platform::CurrentDirectory();
  Run.TableFileName = args[2];
  for (const Command& command : kCommands) {
    if (args[1] == command.keyword && (!command.needs_argument2 || !args[2].empty())) {
      const platform::WorkDirLock lock(Run.WorkDir);
      command.run(args);
      break;
    }
  }
  if (args[1].empty()) platform::ShowInformation(title, InformationText());
}

}  // namespace scores
