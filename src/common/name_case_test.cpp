#include "common/name_case.h"

#include <gtest/gtest.h>

namespace scores {
namespace {

TEST(NameCase, NamesMatchAsWindowsComparesThem) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"hiscore.txt", "HISCORE.TXT", true},
      {"HiScore.txt", "hIsCoRe.TxT", true},
      {"hiscore.txt", "hiscore.txt ", false},
      {"Ärger.txt", "äRGER.TXT", true},  // Latin-1 letters
      {"ÿ", "Ÿ", true},                  // U+00FF maps out of Latin-1, to U+0178
      {"Ōsaka", "ōSAKA", true},          // Latin Extended-A: capital and small alternate
      {"ǆ", "Ǆ", true},                  // a digraph and its capital
      {"ǅ", "Ǆ", true},                  // its title case maps up too
      {"σ", "ς", true},                  // both sigmas have the one capital
      {"Москва", "МОСКВА", true},        // Cyrillic
      {"𐐨", "𐐀", true},                  // Deseret, beyond the BMP
      {"file", "fıle", true},            // dotless i maps to I, as on Windows
      {"FİLE", "file", false},           // dotted capital İ has no mapping down or up
      {"straße", "STRASSE", false},      // only full folding makes ß "SS"
      {"ﬁle", "FILE", false},            // nor a ligature two letters
      {"e\xCC\x81", "\xC3\x89", false},  // no normalisation: e + acute is not É
      {"ß", "ẞ", false},                 // ß has no simple upper case, ẞ maps to itself
      {"hiscore.txt", "hiscore\xE4.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(NameCase, ANameThatIsNoUtf8HasOnlyItsAsciiLettersFolded) {
  struct Case {
    std::string name;
    std::string key;
  };
  const Case cases[] = {
      {"hiscore\xE4.txt", "HISCORE\xE4.TXT"},    // Latin-1 ä stays as it is
      {"\xC3\xA4\xFF", "\xC3\xA4\xFF"},          // valid ä before a stray byte: not mapped either
      {"\xC0\xAF", "\xC0\xAF"},                  // an overlong "/"
      {"\xED\xA0\x80x", "\xED\xA0\x80X"},        // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // beyond U+10FFFF
      {"ab\xC3", "AB\xC3"},                      // cut inside a character
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(CaseKey(c.name), c.key) << c.name;
}

TEST(NameCase, EveryMappingOfTheTableLeadsToACapitalThatStays) {
  // A capital is its own upper case; a table whose runs overlapped or were
  // cut wrongly would map some capital again or skip a letter.
  int mapped = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const char32_t upper = SimpleUpperCase(code);
    if (upper == code) continue;
    ++mapped;
    EXPECT_EQ(SimpleUpperCase(upper), upper) << std::hex << static_cast<unsigned>(code);
  }
  EXPECT_EQ(mapped, 1450);  // as UnicodeData.txt of the version the table was made from lists
  EXPECT_EQ(SimpleUpperCase(U'a'), U'A');
  EXPECT_EQ(SimpleUpperCase(U'A'), U'A');
  EXPECT_EQ(SimpleUpperCase(U'\u0101'), U'\u0100');
  EXPECT_EQ(SimpleUpperCase(U'\u0100'), U'\u0100');          // between two members of a run of step 2
  EXPECT_EQ(SimpleUpperCase(U'\U0001E943'), U'\U0001E921');  // the table's last run (Adlam)
}

}  // namespace
}  // namespace scores
