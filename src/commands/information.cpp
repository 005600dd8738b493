/*
 * Joins fixed text with the year, version and homepage macros, which must be string literals to
 * concatenate here.
 */
#include "commands/information.h"

#include "build_info.h"

namespace scores {

std::string InformationText() {
  return std::string("Hilfsprogramm für Flash-Anwendungen: verwaltet Highscore-Tabellen und Einstellungen.\r") +
         "© " SCORES_COPYRIGHT_YEAR " die Entwickler von scores, Version " SCORES_VERSION "\r" +
         "Internet: " SCORES_HOMEPAGE;
}

}  // namespace scores
