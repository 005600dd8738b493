/*
 * Parses one exec text, runs the command it names and turns what it has to say into a dialog. A
 * text that is no command returns before anything is converted or run. Errors thrown by the
 * command are caught here and do not reach the caller.
 */
#include "web/exec_run.h"

#include <new>

#include "commands/commands.h"
#include "commands/information.h"
#include "common/error.h"
#include "web/exec_text.h"

namespace scores::web {

ExecOutcome RunExec(std::string_view text, MovieCoding coding, const std::function<platform::Folder()>& open_folder) {
  std::optional<ExecCommand> command = ParseExec(text);
  if (!command) return {};
  const bool code_page = coding == MovieCoding::kWindows1252;
  if (code_page) {
    // Starts at 1, so the first text keeps its UTF-8.
    for (std::size_t i = 1; i < command->arguments.texts.size(); ++i) {
      command->arguments.texts[i] = Windows1252FromUtf8(command->arguments.texts[i]);
    }
  }
  // The report's own words are UTF-8; the user's text it names is in the
  // coding it was stored in.
  const auto report = [&](const Error& error) {
    return FillIn(ReportFormat(error), code_page ? Utf8FromWindows1252(error.subject()) : error.subject());
  };
  ExecOutcome outcome{.ran = true, .dialog = std::nullopt};
  try {
    PerformCommand(command->arguments, open_folder);
    // Reached only when the command threw nothing, so the information cannot replace a report.
    if (command->arguments[1].empty()) outcome.dialog = Dialog{command->title, InformationText()};
  } catch (const Error& error) {
    outcome.dialog = Dialog{command->title, report(error)};
  } catch (const std::bad_alloc&) {
    outcome.dialog = Dialog{command->title, report(OutOfMemoryError())};
  }
  return outcome;
}

}  // namespace scores::web
