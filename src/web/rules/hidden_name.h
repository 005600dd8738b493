#pragma once

// Names a movie may not reach in scores-web: a part that starts with "."
// (other than "." and ".." themselves) is hidden, as a dot-folder of a home
// (".ssh", ".config") or a file a folder keeps for itself (".htaccess").
// A game's own files are never named so by a game made for Windows, so a
// movie that asks for one is refused, whatever folders lie on the way
// ("sub/../.ssh" too). The command-line program keeps every name.

#include <string>
#include <string_view>

#include "web/rules/refused_file.h"

namespace scores::web {

// Whether a part of the name, "/" and "\" both separating folders, is hidden.
bool HasHiddenPart(std::string_view name);

// Raises RefusedFile where the name has a hidden part.
void RefuseHiddenName(const std::string& name);

}  // namespace scores::web
