#include "common/error.h"

namespace scores {

Error::Error(int number, std::string format, std::string subject)
    : number_(number), format_(std::move(format)), subject_(std::move(subject)), text_(FillIn(format_, subject_)) {}

std::string FillIn(const std::string& format, const std::string& subject) {
  const std::size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + subject + format.substr(at + 2);
}

std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return line;
}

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

Error ConversionError(const std::string& text) { return Error(0, "'%s' ist kein gültiger Integerwert", text); }

Error InvalidCharacterError(const std::string& text) { return Error(0, "'%s' enthält ein ungültiges Zeichen", text); }

std::string ReportFormat(const Error& error) {
  const std::string& text = error.text();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return error.format() + ".";
  return error.format();
}

}  // namespace scores
