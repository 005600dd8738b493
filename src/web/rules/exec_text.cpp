#include "web/rules/exec_text.h"

#include "common/ascii_case.h"
#include "common/command_line.h"
#include "common/program_title.h"

namespace scores::web {

bool NamesThisProgram(std::string_view token) {
  const std::size_t separator = token.find_last_of("\\/");
  const std::string name = AsciiLower(separator == std::string_view::npos ? token : token.substr(separator + 1));
  return name == "scores" || name == "scores.exe";
}

std::optional<ExecCommand> ParseExec(std::string_view text) {
  // Split as bytes: UTF-8 holds no byte of a quote or a blank inside a
  // character, so the tokens are those of the wide text.
  const std::vector<std::string> tokens = SplitCommandLine(text);
  if (tokens.empty() || !NamesThisProgram(tokens.front())) return std::nullopt;
  ExecCommand command;
  command.title = ProgramTitle(tokens.front(), "\\/");
  auto& texts = command.arguments.texts;
  for (std::size_t i = 0; i < texts.size() && i < tokens.size(); ++i) texts[i] = tokens[i];
  command.arguments.file_name = texts[2];
  return command;
}

}  // namespace scores::web
