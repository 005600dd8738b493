#include "web/site/exec_run.h"

#include <new>

#include "commands/commands.h"
#include "commands/information.h"
#include "common/command_line.h"
#include "common/error.h"
#include "web/rules/batch_file.h"
#include "web/rules/encodings.h"
#include "web/rules/exec_text.h"
#include "web/rules/hidden_name.h"
#include "web/rules/unclear_name.h"

namespace scores::web {
namespace {

// Nothing carried out, and the notice that says why.
ExecOutcome NotCarriedOut(std::string notice) {
  ExecOutcome outcome;
  outcome.notice = std::move(notice);
  return outcome;
}

// A name that named no one file: the player and the terminal are told which
// files clash, besides the report of the call.
void Tell(const UnclearName& unclear, ExecOutcome& outcome) {
  if (!outcome.notice) outcome.notice = UnclearNameNotice(unclear);
  outcome.warnings.push_back(UnclearNameLine(unclear));
}

// One call of this program; what it shows, if anything, goes into the outcome.
void RunCall(ExecCommand command, const ExecPlace& place, ExecOutcome& outcome) {
  const bool code_page = place.coding == MovieCoding::kWindows1252;
  if (code_page) {
    for (std::size_t i = 1; i < command.arguments.texts.size(); ++i) {
      command.arguments.texts[i] = Windows1252FromUtf8(command.arguments.texts[i]);
    }
  }
  // The report's own words are UTF-8; the user's text it names is in the
  // coding it was stored in.
  const auto report = [&](const Error& error) {
    return FillIn(ReportFormat(error), code_page ? Utf8FromWindows1252(error.subject()) : error.subject());
  };
  try {
    PerformCommand(command.arguments, place.open_folder);
    if (command.arguments[1].empty()) outcome.dialogs.push_back(Dialog{command.title, InformationText()});
  } catch (const UnclearName& unclear) {
    outcome.dialogs.push_back(Dialog{command.title, report(unclear)});
    Tell(unclear, outcome);
  } catch (const RefusedFile& refused) {
    outcome.dialogs.push_back(Dialog{command.title, report(refused)});
    if (!outcome.notice) outcome.notice = refused.notice();
    outcome.warnings.push_back(refused.line());
  } catch (const Error& error) {
    outcome.dialogs.push_back(Dialog{command.title, report(error)});
  } catch (const std::bad_alloc&) {
    outcome.dialogs.push_back(Dialog{command.title, report(OutOfMemoryError())});
  }
}

ExecOutcome RunBatch(const std::string& name, const ExecPlace& place) {
  const std::string shown = std::string(kBatchFolder) + "\\" + ClippedUtf8(name, kLongestShown);
  std::optional<std::string> content;
  try {
    content = place.read_batch_file(name);
  } catch (const UnclearName& unclear) {
    return NotCarriedOut(UnclearNameNotice(unclear));
  }
  if (!content) return NotCarriedOut("Das Spiel wollte " + shown + " ausführen, aber diese Datei gibt es hier nicht.");
  if (content->size() > kBatchLimit) {
    return NotCarriedOut("Das Spiel wollte " + shown + " ausführen; die Datei ist zu groß, darum lief nichts davon.");
  }
  BatchCalls batch = ReadBatch(*content);
  if (batch.too_many) {
    return NotCarriedOut("Das Spiel wollte " + shown + " ausführen; die Datei enthält mehr als " +
                         std::to_string(kMostBatchCalls) + " Aufrufe, darum lief nichts davon.");
  }
  if (batch.refused) {
    return NotCarriedOut("Das Spiel wollte " + shown + " ausführen. Zeile " + std::to_string(batch.refused->number) +
                         " („" + batch.refused->text +
                         "“) ist kein Aufruf von scores, darum lief nichts davon. Hier wird nur scores ausgeführt.");
  }
  // As cmd goes on after a call that failed, so does the next call here.
  ExecOutcome outcome;
  outcome.ran = true;
  for (ExecCommand& call : batch.calls) RunCall(std::move(call), place, outcome);
  return outcome;
}

}  // namespace

ExecOutcome RunExec(std::string_view text, const ExecPlace& place) {
  if (std::optional<ExecCommand> command = ParseExec(text)) {
    ExecOutcome outcome;
    outcome.ran = true;
    RunCall(std::move(*command), place, outcome);
    return outcome;
  }
  if (const std::optional<std::string> name = BatchFileName(text)) return RunBatch(*name, place);
  const std::vector<std::string> tokens = SplitCommandLine(text);
  const std::string program = tokens.empty() ? std::string() : ClippedUtf8(tokens.front(), kLongestShown);
  return NotCarriedOut("Das Spiel wollte „" + program + "“ starten. Hier wird nur scores ausgeführt, sonst nichts.");
}

}  // namespace scores::web
