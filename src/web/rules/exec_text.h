#pragma once

// The exec of a movie in the browser: the text it hands over, split as the
// Windows program splits its command line, runs only where its first token
// names this program.

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace scores::web {

struct ExecCommand {
  std::string title;              // from the first token, as the program file's name gives it
  platform::Arguments arguments;  // the tokens as the command's arguments, texts as UTF-8
};

// Whether the token names this program: its last path component ("\\" and
// "/" separate) is "scores" or "scores.exe" in any case.
bool NamesThisProgram(std::string_view token);

// The command of the exec text (UTF-8), or nothing where the text names
// another program (nothing else is ever started).
std::optional<ExecCommand> ParseExec(std::string_view text);

}  // namespace scores::web
