/*
 * Checks which coding a movie's header selects, and the conversion between UTF-8 and code page
 * 1252 in both directions: byte by byte there and back, and by fixed texts whose bytes are spelled
 * out as escapes.
 */
#include "web/rules/movie_text.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(CodingOfMovie, Version5AndEarlierReadTheCodePage) {
  struct Case {
    std::string header;
    MovieCoding coding;
  };
  // The lengths are given because a header may hold NUL bytes, at which a plain literal would end.
  const Case cases[] = {
      {std::string("FWS\x05\x10\0\0\0", 8), MovieCoding::kWindows1252},
      {std::string("FWS\x04", 4), MovieCoding::kWindows1252},
      {std::string("FWS\x01", 4), MovieCoding::kWindows1252},
      {std::string("CWS\x05", 4), MovieCoding::kWindows1252},
      {std::string("FWS\x06", 4), MovieCoding::kUtf8},
      {std::string("CWS\x0a", 4), MovieCoding::kUtf8},
      {std::string("ZWS\x0d", 4), MovieCoding::kUtf8},
      {std::string("FWS", 3), MovieCoding::kUtf8},  // too short to say
      {std::string("MZ\x90\x00", 4), MovieCoding::kUtf8},
      {"", MovieCoding::kUtf8},
  };
  for (const Case& c : cases) EXPECT_EQ(CodingOfMovie(c.header), c.coding) << c.header;
}

// The bytes that the code page leaves free are included: 0x81 becomes U+0081 and returns as 0x81,
// because the table holds that code point too.
TEST(Windows1252, EveryByteGoesThereAndBack) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Windows1252FromUtf8(Utf8FromWindows1252(byte)), byte) << b;
  }
}

TEST(Windows1252, FromUtf8) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  // Some literals are split because a hex escape takes in every hex digit after it, so a following
  // "a" or "d" would become part of the byte.
  const Case cases[] = {
      {"Anna Maria", "Anna Maria"},
      {"J\xC3\xBCrgen M\xC3\xBCller", "J\xFCrgen M\xFCller"},
      {"\xE2\x82\xAC 5", "\x80 5"},  // the euro sign
      {"\xC5\x93\xE2\x80\x9Cx\xE2\x80\x9D", "\x9C\x93x\x94"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "?\xF3"
       "d?"},  // Polish beyond the code page
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},
      {"\xF0\x9F\x8E\xAE!", "?!"},  // beyond the first plane: one character
      {"\xFF"
       "a",
       "?a"},  // no UTF-8: a byte each
      {"\xF8\x80\x80", "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(Windows1252FromUtf8(c.utf8), c.cp1252) << c.utf8;
}

TEST(Windows1252, ToUtf8AsTheBrowserDecodes) {
  EXPECT_EQ(Utf8FromWindows1252("'12x' ist kein g\xFCltiger Integerwert."),
            "'12x' ist kein g\xC3\xBCltiger Integerwert.");
  // The table's first and last entries, with a free byte between them: 0x81 becomes U+0081, which
  // is C2 81 in UTF-8.
  EXPECT_EQ(Utf8FromWindows1252("\x80\x81\x9F"), "\xE2\x82\xAC\xC2\x81\xC5\xB8");
}

}  // namespace
}  // namespace scores::web
