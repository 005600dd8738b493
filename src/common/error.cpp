#include "common/error.h"

#include <utility>

namespace scores {

Error::Error(int number, std::string format, std::string subject)
    : number_(number), format_(std::move(format)), subject_(std::move(subject)), text_(FillIn(format_, subject_)) {}

std::string FillIn(const std::string& format, const std::string& subject) {
  const std::size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + subject + format.substr(at + 2);
}

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = byte == 0xC2 && at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80;
    if (c1) ++at;
    line += byte < 0x20 || byte == 0x7F || c1 ? '?' : text[at];
  }
  return line;
}

Error IoError(int number) {
  switch (number) {
    case 2: return Error(number, "Datei nicht gefunden");
    case 3: return Error(number, "Ungültiger Dateiname");
    case kTooManyOpenFiles: return Error(number, "Zu viele geöffnete Dateien");
    case kAccessDenied: return Error(number, "Dateizugriff verweigert");
    case 100: return Error(number, "Versuch hinter dem Dateiende zu lesen");
    case kDiskFull: return Error(number, "Zu wenig Speicherplatz");
    case 106: return Error(number, "Ungültige numerische Eingabe");
    default: return Error(number, "E/A-Fehler " + std::to_string(number));
  }
}

UnclearName::UnclearName(std::string name, std::vector<std::string> entries)
    : Error(IoError(kAccessDenied)), name_(std::move(name)), entries_(std::move(entries)) {}

Error ConversionError(const std::string& text) { return Error(kOwnCheck, "'%s' ist kein gültiger Integerwert", text); }

Error InvalidCharacterError(const std::string& text) {
  return Error(kOwnCheck, "'%s' enthält ein ungültiges Zeichen", text);
}

Error OutOfMemoryError() { return Error(kOwnCheck, kOutOfMemoryText); }

Error UsageError(std::string format, std::string subject) {
  return Error(kOwnCheck, std::move(format), std::move(subject));
}

std::string ReportFormat(const Error& error) {
  const std::string& text = error.text();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return error.format() + ".";
  return error.format();
}

}  // namespace scores
