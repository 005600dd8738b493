// The list of the games played last, and its file.

#include "web/rules/recent_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scores::web {
namespace {

using List = std::vector<std::string>;

TEST(RecentGames, ThePlayedGameFirstEachOnceAtMostTwenty) {
  EXPECT_EQ(RecentAfterPlaying({}, "a.swf"), List{"a.swf"});
  EXPECT_EQ(RecentAfterPlaying({"a.swf", "b.swf", "c.swf"}, "c.swf"), (List{"c.swf", "a.swf", "b.swf"}));
  // The list is full with "0.swf" as the game played last, so a new one in front pushes out
  // "19.swf".
  List full;
  for (int i = 0; i < 20; ++i) full.push_back(std::to_string(i) + ".swf");
  const List after = RecentAfterPlaying(full, "new.swf");
  ASSERT_EQ(after.size(), kMostRecent);
  EXPECT_EQ(after.front(), "new.swf");
  EXPECT_EQ(after.back(), "18.swf");  // the oldest went
}

TEST(RecentGames, FileTextRoundTripsAnyName) {
  // Names that only survive encoded or byte for byte: one with a line feed, one with the percent
  // sign that starts an escape, and one with bytes that are no UTF-8.
  const List names{"Kinder/Zählen mit Zebra.swf", "line\nfeed.swf", "100%.swf", "\xff\xfe.exe"};
  EXPECT_EQ(RecentFromText(RecentText(names)), names);
  // The slash between folders is encoded as well, as %2F.
  EXPECT_EQ(RecentText({"a b/c.swf"}), "a%20b%2Fc.swf\n");
}

TEST(RecentGames, AnyFileReadsAsAList) {
  struct Case {
    const char* what;
    std::string text;
    List list;
  };
  // Texts that RecentText would not write must still give a list. In the last case the escape %00
  // stays undecoded, so no path holds a NUL byte.
  const Case cases[] = {
      {"empty", "", {}},
      {"no line feed at the end", "a.swf\nb.swf", {"a.swf", "b.swf"}},
      {"empty lines and repeats passed over", "\n\na.swf\n\na.swf\nb.swf\n", {"a.swf", "b.swf"}},
      {"a NUL named as it stands", "a%00.swf\n", {"a%00.swf"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RecentFromText(c.text), c.list) << c.what;
  std::string many;
  for (int i = 0; i < 30; ++i) many += std::to_string(i) + "\n";
  // Thirty different names are given, so it is the bound and not the check for repeats that ends
  // the list.
  EXPECT_EQ(RecentFromText(many).size(), kMostRecent);
}

}  // namespace
}  // namespace scores::web
