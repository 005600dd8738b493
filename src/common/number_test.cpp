/*
 * Checks which texts ParseNumber takes and which it refuses. The cases run through both of its
 * ways: one to nine plain digits are read inline, and everything else goes on to ParseAnyNumber.
 * Refused texts are caught through ErrorOf, so that the message can be compared as well.
 */
#include "common/number.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/error.h"
#include "support/error_of.h"
#include "support/reference_forms.h"

namespace scores {
namespace {

struct Good {
  const char* text;
  std::int32_t value;
};

TEST(ParseNumber, AcceptsDecimalAndHexadecimalForms) {
  // The limits come from both sides: "-2147483648" fits while "2147483648" stands among the
  // refused texts below. "000000000042" has a small value but twelve characters, so its length
  // alone sends it past the inline loop.
  const Good cases[] = {
      {"0", 0},
      {"120", 120},
      {"-7", -7},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"999999999", 999999999},  // the longest read inline
      {"1000000000", 1000000000},
      {"000000000042", 42},
      {"   42", 42},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-0000002147483648", std::numeric_limits<std::int32_t>::min()},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0XaB", 171},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"0x000000000001", 1},  // leading zeros are not significant
      {" $0", 0},
  };
  for (const Good& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, RefusesEverythingElseNamingTheWholeText) {
  // "-$1" is refused because the prefix is looked for before the sign: with "-" in front it is
  // read as decimal and fails at "$". "00x1" fails likewise, at its "x".
  const char* cases[] = {
      "",           " ",    "-",   "+",          "$",           "x",
      "0x",         "0X",
      "12 ",   // a trailing blank
      "\t12",  // only spaces are skipped
      "1_000",      "12a",  "a12", "2147483648", "-2147483649", "99999999999999999999",
      "$100000000",                 // nine significant digits
      "-$1",        "+0x1", "-x1",  // no sign before a hexadecimal prefix
      "0x-1",       "$g",   "1e3", "--1",        "+-1",         "00x1",
  };
  for (const char* text : cases) {
    const std::optional<Error> e = ErrorOf([&] { ParseNumber(text); });
    ASSERT_TRUE(e) << "accepted \"" << text << '"';
    EXPECT_EQ(e->text(), std::string("'") + text + "' ist kein gültiger Integerwert");
  }
}

TEST(FormatNumber, WritesPlainDecimal) {
  EXPECT_EQ(FormatNumber(0), "0");
  EXPECT_EQ(FormatNumber(-15), "-15");
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(FormatNumber(2147483647), "2147483647");
}

}  // namespace
}  // namespace scores
