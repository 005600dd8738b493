#pragma once

// An exec of the movie, carried out: the command runs in the movie's folder,
// confined to it, and what a run of the program would show in a message box
// comes back as a dialog for the page.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "web/movie_text.h"

namespace scores::web {

struct Dialog {
  std::string caption;  // the program title
  std::string text;     // UTF-8; lines separated by CR as in the message box
};

struct ExecOutcome {
  bool ran = false;  // false where the text named another program: nothing started
  std::optional<Dialog> dialog;
};

// Carries out the exec text (UTF-8) in the folder that open_folder gives,
// storing the movie's texts in the coding it reads its files in (the table's
// name stays UTF-8: it names a file, which the browser asks for in UTF-8).
ExecOutcome RunExec(std::string_view text, MovieCoding coding, const std::function<platform::Folder()>& open_folder);

}  // namespace scores::web
