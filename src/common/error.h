#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace scores {

// Every failure of a run is one of these. It carries the number of the
// input/output error (kOwnCheck for the program's own checks) and the text
// that the report shows. Nothing catches it except the one place that shows the report.
//
// The program's own words (UTF-8) and the user's text that they name (bytes
// as given, the ANSI code page on Windows) are kept apart, so that a message
// box can convert each from its own encoding: the format holds "%s" where
// the subject goes.
class Error : public std::exception {
 public:
  Error(int number, std::string format, std::string subject = {});

  int number() const noexcept { return number_; }
  const std::string& format() const noexcept { return format_; }
  const std::string& subject() const noexcept { return subject_; }
  // The format with the subject put in.
  const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int number_;
  std::string format_;
  std::string subject_;
  std::string text_;
};

// The number of a failure that is no input/output error: a refusal by the
// program's own checks.
inline constexpr int kOwnCheck = 0;

// A mistake in how scores-web was started: an option, the movie it was given
// or what it needs beside itself. Its text is English and says what to do.
Error UsageError(std::string format, std::string subject = {});

// The input/output error with the operating system's number, mapped onto the
// program's German texts ("Datei nicht gefunden", "E/A-Fehler 32", ...).
Error IoError(int number);

// The conversion error of a text that is not a whole number.
Error ConversionError(const std::string& text);

// A name, key or value that would not read back whole from its file.
Error InvalidCharacterError(const std::string& text);

// Memory ran out, or a piece of a file is larger than the program will hold.
Error OutOfMemoryError();
inline constexpr const char* kOutOfMemoryText = "Zu wenig Arbeitsspeicher";

// Input/output error numbers the program raises itself, or looks for.
inline constexpr int kFileNotFound = 2;       // "Datei nicht gefunden" (ENOENT, Windows ERROR_FILE_NOT_FOUND)
inline constexpr int kInvalidName = 3;        // "Ungültiger Dateiname" (Windows ERROR_PATH_NOT_FOUND)
inline constexpr int kTooManyOpenFiles = 4;   // "Zu viele geöffnete Dateien" (EMFILE, ENFILE)
inline constexpr int kAccessDenied = 5;       // "Dateizugriff verweigert"
inline constexpr int kSharingViolation = 32;  // another run holds the file or the lock
inline constexpr int kDiskFull = 101;
inline constexpr int kWriteFault = 29;  // a write that took nothing (Windows ERROR_WRITE_FAULT)
inline constexpr int kFileExists = 80;  // no free name for a new file (Windows ERROR_FILE_EXISTS)

// A name looked up whatever its case (a movie's, as Windows looks it up) that
// names no one file: two or more entries of its folder are equal to it
// ignoring case and none is spelled as it is, or (no entries) its folder is
// too large to search. Windows could not hold such a folder, so nothing is
// guessed: it is refused as a file that may not be accessed (error 5).
class UnclearName : public Error {
 public:
  UnclearName(std::string name, std::vector<std::string> entries);
  const std::string& name() const noexcept { return name_; }
  const std::vector<std::string>& entries() const noexcept { return entries_; }

 private:
  std::string name_;
  std::vector<std::string> entries_;
};

// The format of the report: a full stop is added when the text's last byte
// sorts after "." (a letter or a digit, but not a blank or a ".").
std::string ReportFormat(const Error& error);

// The user's UTF-8 text as a one-line report shows it: each byte below 0x20,
// 0x7F, each C1 control (U+0080 to U+009F, the pairs C2 80 to C2 9F) and each
// byte 0x80 to 0x9F that is part of no character as one "?", so that the
// report stays one line and sends nothing to a terminal but text. Where the
// terminal reads single bytes (a Latin-1 locale), every byte 0x80 to 0x9F is
// a control to it, also inside a character ("ě" is C4 9B), and is shown as
// "?" too. Other bytes, and so other characters, are left as they are.
enum class TerminalText { kUtf8, kSingleBytes };
std::string OneLine(std::string_view text, TerminalText terminal = TerminalText::kUtf8);

// Puts the subject in place of the first "%s" of the format.
std::string FillIn(const std::string& format, const std::string& subject);

}  // namespace scores
