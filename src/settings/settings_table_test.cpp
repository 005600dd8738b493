#include "settings/settings_table.h"

#include <gtest/gtest.h>

namespace scores {
namespace {

using Entries = std::vector<Setting>;

TEST(ParseSettings, SplitsAtEveryAmpersandAndTheFirstEquals) {
  struct Case {
    std::string content;
    Entries entries;
  };
  const Case cases[] = {
      {"", {}},
      {"&a=1&b=x", {{"a", "1"}, {"b", "x"}}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},           // no leading "&"
      {"&a=b=v", {{"a", "b=v"}}},                      // further "=" belong to the value
      {"&a=", {{"a", ""}}},
      {"&=v&&noequals&b=2&", {{"b", "2"}}},            // pieces without a key are skipped
      {"&a=1\r\n&b=2\r&c=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"&a=1\n&b=2", {{"a", "1\n"}, {"b", "2"}}},      // a lone LF is part of the value
      {"&a=1&a=2", {{"a", "1"}, {"a", "2"}}},          // duplicates are kept
      {"&a=1\x1A&b=2", {{"a", "1"}}},                  // Ctrl-Z ends the file
      {"&k=v&rest", {{"k", "v"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSettings(c.content), c.entries) << testing::PrintToString(c.content);
  }
}

TEST(FormatSettings, WritesOneLineWithoutLineEnd) {
  EXPECT_EQ(FormatSettings({}), "");
  EXPECT_EQ(FormatSettings({{"a", "1"}, {"b", ""}, {"c", "x=y"}}), "&a=1&b=&c=x=y");
}

}  // namespace
}  // namespace scores
