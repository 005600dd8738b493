#pragma once

// Flash MX batch files. From Flash MX on, a projector's exec could start only
// a file of the fscommand folder beside the movie, by its bare name and with
// no arguments, so a game ran a batch file there that holds fixed calls of
// this program. Such a file is carried out only where every line is
// harmless or one such call: nothing that cmd would expand, redirect, chain
// or start is ever let through.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/exec_text.h"

namespace scores::web {

// The folder beside the movie that holds them.
inline constexpr std::string_view kBatchFolder = "fscommand";
// Larger files are no batch file of this kind.
inline constexpr std::size_t kBatchLimit = 64 * 1024;
// Calls a batch file may carry: a game saves a few tables at a time, and each
// call may wait seconds for a lock while the game's other commands wait.
inline constexpr std::size_t kMostBatchCalls = 100;

// The file name where the exec text is a bare name (no folder) ending in
// ".bat" or ".cmd" in any case; nothing otherwise.
std::optional<std::string> BatchFileName(std::string_view text);

struct BatchLine {
  std::size_t number = 0;  // from 1
  std::string text;        // as a notice can show it: ASCII, with "?" for any other byte
};

struct BatchCalls {
  std::vector<ExecCommand> calls;    // in order, up to an exit
  std::optional<BatchLine> refused;  // the first line that refuses the whole file; then no calls
  bool too_many = false;             // more than kMostBatchCalls calls to run: the whole file is refused
};

// The calls of a batch file's content. A line may be blank, "echo off",
// "cls", "pause", "exit" or "exit /b" (any case, "@" before it allowed), a
// comment ("rem", "::"), or one call of this program split as the Windows
// program splits its command line. A line that holds "%", "^", "&", "|",
// "<", ">", a control character or a byte beyond ASCII, or anything else,
// refuses the whole file; so do more than kMostBatchCalls calls before an
// exit.
BatchCalls ReadBatch(std::string_view content);

}  // namespace scores::web
