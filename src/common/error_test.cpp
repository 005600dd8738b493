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

TEST(ReportText, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  EXPECT_EQ(ReportText("Datei nicht gefunden"), "Datei nicht gefunden.");
  EXPECT_EQ(ReportText("E/A-Fehler 32"), "E/A-Fehler 32.");
  EXPECT_EQ(ReportText("'x' ist kein gültiger Integerwert"), "'x' ist kein gültiger Integerwert.");
  EXPECT_EQ(ReportText("Ende."), "Ende.");
  EXPECT_EQ(ReportText("Ende "), "Ende ");
  EXPECT_EQ(ReportText("Ende-"), "Ende-");
  EXPECT_EQ(ReportText("Ende\xE4"), "Ende\xE4.");  // a byte above 127 sorts after "."
  EXPECT_EQ(ReportText(""), "");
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
