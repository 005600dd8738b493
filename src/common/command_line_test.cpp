#include "common/command_line.h"

#include <gtest/gtest.h>

namespace scores {
namespace {

using Tokens = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheQuoteRules) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  const Case cases[] = {
      {"scores.exe", {"scores.exe"}},
      {"", {}},
      {"\"C:\\Program Files\\scores.exe\" hs_reset t.txt", {"C:\\Program Files\\scores.exe", "hs_reset", "t.txt"}},
      {"s ab\"c d\"e", {"s", "abc de"}},
      {"s \"\" Anna 5", {"s", "Anna", "5"}},  // "" makes no argument
      {"s \"\"\"\" x", {"s", "x"}},
      {"s \"\"x", {"s", "x"}},
      {"s \"a b", {"s", "a b"}},          // an unclosed quote runs to the end
      {"s \"a\"\"b\"", {"s", "ab"}},      // "" inside a stretch adds nothing
      {"s a\\\"b c\"", {"s", "a\\b c"}},  // a backslash does not escape
      {"s \"C:\\dir\\\" x", {"s", "C:\\dir\\", "x"}},
      {"   s  \t a\x01\x1f"
       "b\x7f c  ",
       {"s", "a", "b\x7f", "c"}},
      {"s \"hs_eintrag \"", {"s", "hs_eintrag "}},
      {"s \xE4\xF6 x", {"s", "\xE4\xF6", "x"}},  // bytes above 127 are not separators
      {"s a \"\"", {"s", "a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.tokens) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace scores

namespace scores {
namespace {

// Split wide, a fullwidth quote (U+FF02) or ampersand (U+FF06), which the
// system's conversion to the code page may turn into '"' or '&', stays a
// character inside its token.
TEST(SplitCommandLine, AWideTextSplitsOnlyAtAsciiQuotesAndSeparators) {
  const std::vector<std::wstring> tokens =
      SplitCommandLine<wchar_t>(L"s hs_eintrag t.txt Anna\xFF02 999999 \xFF02 5\x3000x");
  EXPECT_EQ(tokens, (std::vector<std::wstring>{L"s", L"hs_eintrag", L"t.txt", L"Anna\xFF02", L"999999", L"\xFF02",
                                               L"5\x3000x"}));
  EXPECT_EQ(SplitCommandLine<wchar_t>(L"s \"a b\" \"\" c"), (std::vector<std::wstring>{L"s", L"a b", L"c"}));
}

}  // namespace
}  // namespace scores
