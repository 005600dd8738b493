#include "web/exec_run.h"

#include <new>

#include "app/commands.h"
#include "app/information.h"
#include "common/error.h"
#include "web/exec_text.h"

namespace scores::web {

ExecOutcome RunExec(std::string_view text, const std::function<platform::Folder()>& open_folder) {
  const std::optional<ExecCommand> command = ParseExec(text);
  if (!command) return {};
  ExecOutcome outcome{.ran = true, .dialog = std::nullopt};
  try {
    PerformCommand(command->arguments, open_folder);
    if (command->arguments[1].empty()) outcome.dialog = Dialog{command->title, InformationText()};
  } catch (const Error& error) {
    outcome.dialog = Dialog{command->title, FillIn(ReportFormat(error), error.subject())};
  } catch (const std::bad_alloc&) {
    const Error error = OutOfMemoryError();
    outcome.dialog = Dialog{command->title, FillIn(ReportFormat(error), error.subject())};
  }
  return outcome;
}

}  // namespace scores::web
