#pragma once

// Which existing files a movie's command may replace in scores-web: only a
// table or settings file, told by how it starts, so that a movie never
// overwrites itself, a projector, a program or a player's document beside
// it ("hs_reset Rechnung.pdf"). The command-line program replaces whatever
// stands at the name.
//
// The rule, lenient enough for the tables games ship: a file that is empty
// or holds only blanks and line ends; or one that, after a UTF-8 byte order
// mark, blanks and line ends, starts as this program writes its files ("&",
// a name of any characters but "&", a line end or Ctrl-Z, and "=") or as a
// table written by hand ("n1=...": letters, digits, "_", "." or "$", then
// "="); in either case with no NUL byte in its first kTableStart bytes. A
// movie (FWS, CWS), a program (MZ, ELF), a document (%PDF, PK, <html, {\rtf),
// a picture or prose ("Liebe Anna, ...") starts otherwise.

#include <cstddef>
#include <string>
#include <string_view>

namespace scores::web {

inline constexpr std::size_t kTableStart = 4096;

// Whether a file that starts so (its first kTableStart bytes, or all of a
// shorter one) may be replaced.
bool MayBeReplaced(std::string_view start);

// Raises RefusedFile (refused_file.h) for the named file, which starts so,
// where it may not be replaced.
void RefuseUnlessTable(const std::string& name, std::string_view start);

}  // namespace scores::web
