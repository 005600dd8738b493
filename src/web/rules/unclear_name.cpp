/*
 * Builds the two messages for an UnclearName, a German notice and an English line. In both, empty
 * entries() select the text about a folder too large to search, and filled ones are listed as the
 * clashing files through Listed. Names are clipped one by one before they are quoted, so a long
 * name cannot cost its closing quote mark.
 */
#include "web/rules/unclear_name.h"

#include "common/name_case.h"
#include "web/rules/encodings.h"

namespace scores::web {
namespace {

// "a", "a und b", "a, b und c": each name quoted and clipped.
std::string Listed(const std::vector<std::string>& names, const char* open, const char* close, const char* last_and) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With two names, i = 1 is already the last, so no comma appears.
    if (i > 0) list += i + 1 == names.size() ? last_and : ", ";
    list += open + ClippedUtf8(names[i], kLongestShown) + close;
  }
  return list;
}

}  // namespace

std::string UnclearNameNotice(const UnclearName& unclear) {
  const std::string wanted = "„" + ClippedUtf8(unclear.name(), kLongestShown) + "“";
  if (unclear.entries().empty()) {
    return "Das Spiel wollte " + wanted +
           " öffnen. So geschrieben gibt es das hier nicht, und der Ordner ist zu groß, um es in anderer Groß- und "
           "Kleinschreibung zu suchen. Es wurde nichts geändert.";
  }
  return "Das Spiel wollte " + wanted + " öffnen. Hier liegen aber " + Listed(unclear.entries(), "„", "“", " und ") +
         ", die sich nur in Groß- und Kleinschreibung unterscheiden (unter Windows ginge das nicht), darum ist unklar, "
         "was gemeint ist. Es wurde nichts geändert; benennen Sie die überzählige Datei um.";
}

std::string UnclearNameLine(const UnclearName& unclear) {
  // OneLine keeps a line break in a file name from splitting the terminal's line; the page's
  // notice goes without it.
  const std::string wanted = "\"" + OneLine(ClippedUtf8(unclear.name(), kLongestShown)) + "\"";
  if (unclear.entries().empty()) {
    return wanted + " is not spelled so in its folder, which holds more than " + std::to_string(kMostEntriesSearched) +
           " entries, too many to search for it in another case; refused";
  }
  return wanted + " could mean " + OneLine(Listed(unclear.entries(), "\"", "\"", " or ")) +
         ", which differ only in case; refused, nothing changed";
}

}  // namespace scores::web
