/*
 * Tells from a file's first bytes whether it may be overwritten, and throws where it may not.
 * RefuseUnlessTable asks MayBeReplaced, which sets aside a byte order mark and blanks and then
 * looks for a name followed by "=", with fewer characters allowed where no "&" opens it.
 */
#include "web/rules/table_start.h"

#include "web/rules/refused_file.h"

namespace scores::web {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$';
}

}  // namespace

bool MayBeReplaced(std::string_view start) {
  start = start.substr(0, kTableStart);
  if (start.find('\0') != std::string_view::npos) return false;
  // Done before the blanks, since the mark's bytes are not blanks and would stop that loop.
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  while (!start.empty() && Blank(start.front())) start.remove_prefix(1);
  if (start.empty()) return true;
  if (start.front() == '&') {
    // As this program writes a table or config.dat.
    const std::size_t end = start.find_first_of("=&\r\n\x1A", 1);
    // In "&a&b=1" the search stops at the second "&", so the answer is no; in "&=5" it stops at 1,
    // an empty name.
    return end != std::string_view::npos && end > 1 && start[end] == '=';
  }
  // As a table written by hand.
  std::size_t name = 0;
  while (name < start.size() && NameCharacter(start[name])) ++name;
  return name > 0 && name < start.size() && start[name] == '=';
}

void RefuseUnlessTable(const std::string& name, std::string_view start) {
  if (MayBeReplaced(start)) return;
  throw RefusalOf(name,
                  "überschreiben. Diese Datei ist keine Bestenliste und keine Einstellungsdatei (etwa ein Film, ein "
                  "Programm, ein Dokument oder ein Bild), darum wurde nichts geändert.",
                  "is no table or settings file; refused, nothing changed");
}

}  // namespace scores::web
