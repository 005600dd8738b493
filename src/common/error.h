#pragma once

#include <exception>
#include <string>

namespace scores {

// Every failure of a run is one of these. It carries the number of the
// input/output error (0 for the program's own checks) and the text that the
// report shows. Nothing catches it except the one place that shows the report.
class Error : public std::exception {
 public:
  Error(int number, std::string text) : number_(number), text_(std::move(text)) {}

  int number() const noexcept { return number_; }
  const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int number_;
  std::string text_;
};

// The input/output error with the operating system's number, mapped onto the
// program's German texts ("Datei nicht gefunden", "E/A-Fehler 32", ...).
Error IoError(int number);

// The conversion error of a text that is not a whole number.
Error ConversionError(const std::string& text);

// A name, key or value that would not read back whole from its file.
Error InvalidCharacterError(const std::string& text);

// Input/output error numbers the program raises itself.
inline constexpr int kSharingViolation = 32;  // another run holds the file or the lock
inline constexpr int kDiskFull = 101;

// The text as the report shows it: a full stop is added when the last byte
// sorts after "." (a letter or a digit, but not a blank or a ".").
std::string ReportText(const std::string& text);

}  // namespace scores
