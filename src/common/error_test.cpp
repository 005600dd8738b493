#include "common/error.h"

#include <gtest/gtest.h>

#include "common/storable_text.h"
#include "support/error_of.h"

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

TEST(OneLine, ShowsEveryControlAsOneQuestionMark) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Anna", "Anna"},
      {"a\rb\nc\td\x1B[2J", "a?b?c?d?[2J"},
      {"x\x7Fy", "x?y"},
      {"\xC2\x9B"
       "31m",
       "?31m"},                                                          // C1 CSI: one "?" for its two bytes
      {"\xC2\x80\xC2\x9F", "??"},                                        // the first and the last C1 control
      {"\xC2\xA0\xC3\xA4\xE6\x97\xA5", "\xC2\xA0\xC3\xA4\xE6\x97\xA5"},  // no-break space, ä, 日 stay
      {"\xC2", "\xC2"},                                                  // a lone lead byte at the end is no control
      {"\xC2\xC2\x85", "\xC2?"},
      {"\x9B"
       "31m",
       "?31m"},                                          // an 8-bit CSI alone, as a Latin-1 movie's name may hold it
      {"a\x80\x9F\xA0\xFF", "a??\xA0\xFF"},              // bytes of no character: only 0x80 to 0x9F are controls
      {"\xE6\x97", "\xE6?"},                             // a character cut short leaves its 0x97 alone
      {"\xC4\x9B\xE2\x80\x9C", "\xC4\x9B\xE2\x80\x9C"},  // ě and “ hold such bytes inside a character
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(OneLine(text), line) << testing::PrintToString(std::string(text));
}

// A terminal that reads single bytes takes every byte 0x80 to 0x9F for a
// control, also inside a UTF-8 character.
TEST(OneLine, ForASingleByteTerminalEveryC1ByteIsShownAsAQuestionMark) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xC4\x9B", "\xC4?"},       // ě
      {"\xE2\x80\x9C", "\xE2??"},  // “
      {"\x9B"
       "31m",
       "?31m"},
      {"\xC3\xA4\xE9\xFF", "\xC3\xA4\xE9\xFF"},  // ä, Latin-1 é and ÿ stay
      {"\xC2\x9B", "?"},                         // a C1 character is still one "?"
  };
  for (const auto& [text, line] : cases) {
    EXPECT_EQ(OneLine(text, TerminalText::kSingleBytes), line) << testing::PrintToString(std::string(text));
  }
}

TEST(RequireStorable, RefusesTextThatWouldNotReadBack) {
  for (const char* text : {"a\rb", "a\x1A", "x&p1=2147483647", "&"}) {
    const std::optional<Error> e = ErrorOf([&] { RequireStorable(text); });
    ASSERT_TRUE(e) << "accepted " << testing::PrintToString(text);
    EXPECT_EQ(e->text(), std::string("'") + text + "' enthält ein ungültiges Zeichen");
  }
  EXPECT_NO_THROW(RequireStorable("Anna Maria\n=%26 \xE4"));
  EXPECT_NO_THROW(RequireStorable(""));
  EXPECT_THROW(RequireStorable("a=b", "="), Error);
}

}  // namespace
}  // namespace scores
