/*
 * Builds the errors that a run reports and shapes the text shown for them. Functions such as
 * IoError and UsageError choose a number and a format, and the constructor joins format and
 * subject through FillIn, so text() is ready from the start. ReportFormat reads that finished text
 * but gives back the format, still unfilled.
 */
#include "common/error.h"

#include <optional>
#include <utility>

#include "common/utf8.h"

namespace scores {

// text_ is declared last in Error, so format_ and subject_ are already set when FillIn reads them.
// The parameters have been moved from by then and must not be read here.
Error::Error(int number, std::string format, std::string subject)
    : number_(number), format_(std::move(format)), subject_(std::move(subject)), text_(FillIn(format_, subject_)) {}

std::string FillIn(const std::string& format, const std::string& subject) {
  const std::size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + subject + format.substr(at + 2);
}

std::string OneLine(std::string_view text, TerminalText terminal) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    // NextUtf8 moves at past what it read, so start to at are the bytes of this step. The loop
    // ends only because at moves even where no character is found.
    const std::optional<char32_t> code = NextUtf8(text, at);
    const auto byte = static_cast<unsigned char>(text[start]);
    // A byte that starts no character is shown as it is unless a terminal
    // could take it for a C1 control: 0x80 to 0x9F alone, or any such byte
    // where the terminal reads single bytes (an 8-bit CSI is 0x9B).
    const bool control = code ? (*code < 0x20 || (*code >= 0x7F && *code <= 0x9F)) : (byte >= 0x80 && byte <= 0x9F);
    if (control) {
      line += '?';
      continue;
    }
    for (std::size_t i = start; i < at; ++i) {
      const auto part = static_cast<unsigned char>(text[i]);
      line += terminal == TerminalText::kSingleBytes && part >= 0x80 && part <= 0x9F ? '?' : text[i];
    }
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
  // Without the cast, a byte such as 0xE4 would be negative where char is signed, and would sort
  // before "." instead of after it.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return error.format() + ".";
  return error.format();
}

}  // namespace scores
