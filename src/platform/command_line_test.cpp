#include "platform/command_line.h"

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
      {"s \"\" Anna 5", {"s", "Anna", "5"}},                 // "" makes no argument
      {"s \"\"\"\" x", {"s", "x"}},
      {"s \"\"x", {"s", "x"}},
      {"s \"a b", {"s", "a b"}},                             // an unclosed quote runs to the end
      {"s \"a\"\"b\"", {"s", "ab"}},                         // "" inside a stretch adds nothing
      {"s a\\\"b c\"", {"s", "a\\b c"}},                      // a backslash does not escape
      {"s \"C:\\dir\\\" x", {"s", "C:\\dir\\", "x"}},
      {"   s  \t a\x01\x1f" "b\x7f c  ", {"s", "a", "b\x7f", "c"}},
      {"s \"hs_eintrag \"", {"s", "hs_eintrag "}},
      {"s \xE4\xF6 x", {"s", "\xE4\xF6", "x"}},             // bytes above 127 are not separators
      {"s a \"\"", {"s", "a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.tokens) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace scores
