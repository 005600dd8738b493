/*
 * Cuts a name at either kind of slash and throws a refusal as soon as one part turns out to be
 * hidden.
 */
#include "web/rules/hidden_name.h"

namespace scores::web {

bool HasHiddenPart(std::string_view name) {
  while (!name.empty()) {
    const std::size_t end = name.find_first_of("/\\");
    const std::string_view part = name.substr(0, end);
    if (part.starts_with('.') && part != "." && part != "..") return true;
    if (end == std::string_view::npos) break;
    // Doubled separators give empty parts, which pass: "a//.b" is read as "a", "" and ".b", and
    // the last one is hidden.
    name.remove_prefix(end + 1);
  }
  return false;
}

void RefuseHiddenName(const std::string& name) {
  if (!HasHiddenPart(name)) return;
  throw RefusalOf(name,
                  "öffnen. Dateien und Ordner, deren Name mit einem Punkt beginnt, sind versteckt und bleiben hier "
                  "unberührt; es wurde nichts geändert.",
                  "is hidden (a part of it starts with \".\"); refused, nothing changed");
}

}  // namespace scores::web
