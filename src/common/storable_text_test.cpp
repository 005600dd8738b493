/*
 * Checks the two ways of handling unstorable text, dropping and refusing, and how OneLine shows
 * control bytes.
 */
#include "common/storable_text.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace scores {
namespace {

TEST(DropUnstorable, KeepsADateFromAddingAFieldOrALine) {
  // The third text is split after \x1A because the hex escape would otherwise take in the digits
  // of 2026.
  const std::pair<std::string, std::string> cases[] = {
      {"15.12.2026", "15.12.2026"},
      {"15&d2=x", "15d2=x"},
      {"15\r12\x1A"
       "2026&",
       "15122026"},
      {"12/15/26\n", "12/15/26\n"},  // an LF alone reads back as it is
      {"", ""},
  };
  for (const auto& [date, kept] : cases) EXPECT_EQ(DropUnstorable(date), kept) << testing::PrintToString(date);
}

TEST(OneLine, ShowsControlBytesAsQuestionMarks) {
  // Newline, escape, 0x7F and tab each give one "?", while the two bytes above 127 stay.
  EXPECT_EQ(OneLine("a\nb\x1b[31m\x7f\tc\xc3\xa4"), "a?b?[31m??c\xc3\xa4");
}

TEST(RequireStorable, RefusesWhatWouldNotReadBack) {
  for (const char* text : {"a&b", "a\rb", "a\x1A"}) EXPECT_THROW(RequireStorable(text), Error) << text;
  // "=" is refused only when passed as extra; the next line accepts it, and an LF too.
  EXPECT_THROW(RequireStorable("a=b", "="), Error);
  EXPECT_NO_THROW(RequireStorable("a=b\nc"));
}

}  // namespace
}  // namespace scores
