#include "common/error.h"

namespace scores {

Error IoError(int number) {
  switch (number) {
    case 2: return Error(number, "Datei nicht gefunden");
    case 3: return Error(number, "Ungültiger Dateiname");
    case 4: return Error(number, "Zu viele geöffnete Dateien");
    case 5: return Error(number, "Dateizugriff verweigert");
    case 100: return Error(number, "Versuch hinter dem Dateiende zu lesen");
    case kDiskFull: return Error(number, "Zu wenig Speicherplatz");
    case 106: return Error(number, "Ungültige numerische Eingabe");
    default: return Error(number, "E/A-Fehler " + std::to_string(number));
  }
}

Error ConversionError(const std::string& text) {
  return Error(0, "'" + text + "' ist kein gültiger Integerwert");
}

Error InvalidCharacterError(const std::string& text) {
  return Error(0, "'" + text + "' enthält ein ungültiges Zeichen");
}

std::string ReportText(const std::string& text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return text + ".";
  return text;
}

}  // namespace scores
