#pragma once

// An exec of the movie, carried out: a command of this program runs in the
// movie's folder, confined to it, a Flash MX batch file of such commands runs
// them in order, and what a run of the program would show in a message box
// comes back as a dialog for the page.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "platform/platform.h"
#include "web/rules/movie_text.h"

namespace scores::web {

struct Dialog {
  std::string caption;  // the program title
  std::string text;     // UTF-8; lines separated by CR as in the message box
};

struct ExecOutcome {
  bool ran = false;                   // false where nothing was carried out; the notice then says why
  std::vector<Dialog> dialogs;        // in order, one for each call that shows one
  std::optional<std::string> notice;  // UTF-8, for the player: what the movie tried that is not carried out
  std::vector<std::string> warnings;  // one line each for standard error: why a file was refused
};

// What a movie's exec runs with.
struct ExecPlace {
  MovieCoding coding = MovieCoding::kUtf8;  // the movie's texts are stored in it
  // The folder, confined, that a command reads and writes the named file in:
  // the movie's, or where that cannot be written, the one its tables are kept in.
  OpenFolder open_folder;
  // The content of a file of the batch folder (at most kBatchLimit + 1
  // bytes), or nothing where it cannot be read; UnclearName where its name
  // names no one file.
  std::function<std::optional<std::string>(const std::string& name)> read_batch_file;
};

// Carries out the exec text (UTF-8), storing the movie's texts in the coding
// it reads its files in (the table's name stays UTF-8: it names a file,
// which the browser asks for in UTF-8).
ExecOutcome RunExec(std::string_view text, const ExecPlace& place);

}  // namespace scores::web
