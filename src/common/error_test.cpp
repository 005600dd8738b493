#include "common/error.h"

#include <gtest/gtest.h>

#include "common/storable_text.h"

namespace scores {
namespace {

TEST(IoError, UsesTheGermanTextOfItsNumber) {
  const std::pair<int, const char*> cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {106, "Ungültige numerische Eingabe"},
      {32, "E/A-Fehler 32"},
      {1, "E/A-Fehler 1"},
  };
  for (const auto& [number, text] : cases) {
    const Error e = IoError(number);
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.text(), text);
  }
}

TEST(ReportFormat, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  const std::pair<Error, const char*> cases[] = {
      {IoError(2), "Datei nicht gefunden."},
      {IoError(32), "E/A-Fehler 32."},
      {ConversionError("x"), "'%s' ist kein gültiger Integerwert."},
      {Error(0, "Ende."), "Ende."},
      {Error(0, "Ende "), "Ende "},
      {Error(0, "Ende-"), "Ende-"},
      {Error(0, "Ende\xE4"), "Ende\xE4."},  // a byte above 127 sorts after "."
      {Error(0, "%s", "x."), "%s"},         // the subject's last byte counts where it ends the text
      {Error(0, "%s", "x"), "%s."},
      {Error(0, ""), ""},
  };
  for (const auto& [error, format] : cases) EXPECT_EQ(ReportFormat(error), format) << error.text();
}

TEST(Error, KeepsTheSubjectApartFromTheWords) {
  const Error e = ConversionError("12\xE4");
  EXPECT_EQ(e.subject(), "12\xE4");
  EXPECT_EQ(e.text(), "'12\xE4' ist kein gültiger Integerwert");
  EXPECT_EQ(FillIn("a%sb%s", "X"), "aXb%s");  // a "%s" inside the subject stays as it is
  EXPECT_EQ(Error(0, "'%s'", "%s").text(), "'%s'");
}

TEST(RequireStorable, RefusesTextThatWouldNotReadBack) {
  for (const char* text : {"a\rb", "a\x1A", "x&p1=2147483647", "&"}) {
    try {
      RequireStorable(text);
      ADD_FAILURE() << "accepted " << testing::PrintToString(text);
    } catch (const Error& e) {
      EXPECT_EQ(e.text(), std::string("'") + text + "' enthält ein ungültiges Zeichen");
    }
  }
  EXPECT_NO_THROW(RequireStorable("Anna Maria\n=%26 \xE4"));
  EXPECT_NO_THROW(RequireStorable(""));
  EXPECT_THROW(RequireStorable("a=b", "="), Error);
}

}  // namespace
}  // namespace scores
