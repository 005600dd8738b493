// "hs2_reset" and "hs2_eintrag" against real files.

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

Row R(const std::string& name, int points, const std::string& date = "d") { return {name, points, date, points}; }

TEST(SecondKind, ResetWritesOneHundredEmptyRows) {
  Folder folder;
  folder.Write("t.txt", Fixture("second_kind.txt"));
  ASSERT_EQ(folder.Run({"hs2_reset", "t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), Fixture("empty_second_kind.txt"));
}

TEST(SecondKind, EnteringIntoAMissingFileCreatesItWithTheResultFirst) {
  Folder folder;
  ASSERT_EQ(folder.Run({"hs2_eintrag", "t.txt", "Anna", "7", "99"}).exit_code, 0);
  // Points and time both come from argument 4; a fifth argument is ignored.
  EXPECT_EQ(folder.Read("t.txt"), SecondKindFile({{"Anna", 7, Today(), 7}}));
}

// Each case starts from the stored rows (named s and their points, dated d),
// enters results one after another (named e, dated today) and compares the
// whole file. The rule itself has its table of cases beside the code; these
// show that the program stores what it ranks.
TEST(SecondKind, FewestPointsFirstAndZeroIsAFreePlace) {
  struct Case {
    const char* name;
    std::vector<int> stored;
    std::vector<int> entered;
    std::vector<std::string> expected;  // s5: a stored row, e5: an entered one
  };
  const Case cases[] = {
      {"more points go behind", {5, 8}, {10}, {"s5", "s8", "e10"}},
      {"fewer points go ahead", {5, 8}, {6}, {"s5", "e6", "s8"}},
      {"0 then 3 then 6", {5, 8}, {0, 3, 6}, {"e3", "e6", "e0", "s5", "s8"}},
  };
  for (const Case& c : cases) {
    Folder folder;
    std::vector<Row> rows;
    for (int p : c.stored) rows.push_back(R("s" + std::to_string(p), p));
    folder.Write("t.txt", SecondKindFile(rows));
    for (int p : c.entered) ASSERT_EQ(folder.Run({"hs2_eintrag", "t.txt", "e", std::to_string(p)}).exit_code, 0);
    std::vector<Row> expected;
    for (const std::string& row : c.expected) {
      const int points = std::stoi(row.substr(1));
      expected.push_back(row[0] == 's' ? R(row, points) : R("e", points, Today()));
    }
    EXPECT_EQ(folder.Read("t.txt"), SecondKindFile(expected)) << c.name;
  }
}

TEST(SecondKind, TheTimeDecidesBetweenEqualPoints) {
  Folder folder;
  folder.Write("t.txt", SecondKindFile({{"fast", 8, "a", 3}, {"slow", 8, "b", 9}}));
  ASSERT_EQ(folder.Run({"hs2_eintrag", "t.txt", "New", "8"}).exit_code, 0);  // time 8
  EXPECT_EQ(folder.Read("t.txt"), SecondKindFile({{"fast", 8, "a", 3}, {"New", 8, Today(), 8}, {"slow", 8, "b", 9}}));
}

TEST(SecondKind, AResultForPlace100IsNotEntered) {
  Folder folder;
  std::vector<Row> rows;
  for (int i = 1; i <= 99; ++i) rows.push_back(R("r" + std::to_string(i), i));
  const std::string table = SecondKindFile(rows);  // place 100 is empty
  folder.Write("t.txt", table);
  ASSERT_EQ(folder.Run({"hs2_eintrag", "t.txt", "Late", "500"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), table);
  ASSERT_EQ(folder.Run({"hs2_eintrag", "t.txt", "Mid", "50"}).exit_code, 0);
  rows.insert(rows.begin() + 49, Row{"Mid", 50, Today(), 50});
  EXPECT_EQ(folder.Read("t.txt"), SecondKindFile(rows));  // the old row 99 moved to place 100
}

TEST(SecondKind, TablesOfTheOtherKindAreRefusedUnchanged) {
  struct Case {
    const char* command;
    const char* fixture;
  };
  for (const Case& c : {Case{"hs2_eintrag", "first_kind.txt"}, Case{"hs_eintrag", "second_kind.txt"}}) {
    Folder folder;
    folder.Write("t.txt", Fixture(c.fixture));
    const Result r = folder.Run({c.command, "t.txt", "Anna", "3"});
    EXPECT_EQ(r.exit_code, 1) << c.command;
    EXPECT_EQ(r.err, Report("'' ist kein gültiger Integerwert.")) << c.command;
    EXPECT_EQ(folder.Read("t.txt"), Fixture(c.fixture)) << c.command;
  }
}

TEST(SecondKind, ARefusedNameOrBadPointsLeaveTheTable) {
  Folder folder;
  folder.Write("t.txt", Fixture("second_kind.txt"));
  Result r = folder.Run({"hs2_eintrag", "t.txt", "a&b", "3"});
  EXPECT_EQ(r.err, Report("'a&b' enthält ein ungültiges Zeichen."));
  r = folder.Run({"hs2_eintrag", "t.txt", "Anna", "drei"});
  EXPECT_EQ(r.err, Report("'drei' ist kein gültiger Integerwert."));
  EXPECT_EQ(folder.Read("t.txt"), Fixture("second_kind.txt"));
}

}  // namespace
}  // namespace e2e
