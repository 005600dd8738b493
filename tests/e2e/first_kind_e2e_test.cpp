// "hs_reset", "hs_check" and "hs_eintrag" against real files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness.h"

namespace e2e {
namespace {

// Gives sorted rows with no two scores alike, so a new score has exactly one place to go.
// Descending(100, 1000) runs from r1 with 1000 to r100 with 1000 - 990 = 10.
std::vector<Row> Descending(int count, int top) {
  std::vector<Row> rows;
  for (int i = 0; i < count; ++i) rows.push_back({"r" + std::to_string(i + 1), top - 10 * i, "01.01.2026"});
  return rows;
}

// The first reset meets no file and the second a filled table, and both must leave the same bytes.
// The look at the names at the end shows that no helper file stays behind.
TEST(FirstKind, ResetWritesOneHundredEmptyRowsOverAnyFile) {
  Folder folder;
  ASSERT_EQ(folder.Run({"hs_reset", "t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), Fixture("empty_first_kind.txt"));
  folder.Write("t.txt", Fixture("first_kind.txt"));
  ASSERT_EQ(folder.Run({"hs_reset", "t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), Fixture("empty_first_kind.txt"));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

// A check goes by whether the name exists and not by what the file holds, so a file that is no
// table at all passes silently and stays untouched.
TEST(FirstKind, CheckCreatesOnlyAMissingTable) {
  Folder folder;
  ASSERT_EQ(folder.Run({"hs_check", "t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), Fixture("empty_first_kind.txt"));
  folder.Write("t.txt", "damaged");
  const Result r = folder.Run({"hs_check", "t.txt"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(folder.Read("t.txt"), "damaged");
}

TEST(FirstKind, EnteringIntoAMissingFileCreatesItWithTheRowFirst) {
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna Maria", "120"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out + r.err, "");
  // FirstKindFile fills up with empty rows, so this expects the new row and 99 empty ones behind
  // it.
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna Maria", 120, Today()}}));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

// The place is the first row whose score is not above the new one. Dora's 100 passes 300 and 200,
// stops at Carla's equal 100 and pushes Carla down a row.
TEST(FirstKind, ANewScoreGoesAheadOfEqualScores) {
  Folder folder;
  folder.Write("t.txt", Fixture("first_kind.txt"));  // 300, 200, 100
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Dora", "100"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 300, "01.12.2026"},
                                                 {"Bernd", 200, "02.12.2026"},
                                                 {"Dora", 100, Today()},
                                                 {"Carla", 100, "03.12.2026"}}));
}

TEST(FirstKind, TheHundredthRowDropsOut) {
  Folder folder;
  std::vector<Row> rows = Descending(100, 1000);
  folder.Write("t.txt", FirstKindFile(rows));
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Mid", "505"}).exit_code, 0);
  // Index 49 holds 1000 - 490 = 510 and index 50 holds 500, so 505 belongs at index 50. That makes
  // 101 rows, and pop_back takes off r100 with its 10 points, as the program must.
  rows.insert(rows.begin() + 50, Row{"Mid", 505, Today()});
  rows.pop_back();
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile(rows));
}

TEST(FirstKind, AScoreBelowEveryRowWritesNothing) {
  struct Case {
    const char* name;
    std::string table;
    const char* score;
  };
  // Each score misses by a little. Empty rows count as 0 points, so -1 beats none of them, and the
  // last of the 100 full rows has 2000 - 990 = 1010, just above 1000.
  const Case cases[] = {
      {"negative into an empty table", FirstKindFile({}), "-1"},
      {"below all 100 rows", FirstKindFile(Descending(100, 2000)), "1000"},
  };
  for (const Case& c : cases) {
    Folder folder;
    folder.Write("t.txt", c.table);
    ::chmod((folder.path() / "t.txt").c_str(), 0640);
    const Result r = folder.Run({"hs_eintrag", "t.txt", "Low", c.score});
    EXPECT_EQ(r.exit_code, 0) << c.name;
    EXPECT_EQ(folder.Read("t.txt"), c.table) << c.name;
  }
}

// The search stops at the first row it can beat and never sorts. 30 beats the 5 in row one and
// goes there, although a 50 stands further down, and the old rows move down in their old order.
TEST(FirstKind, AnUnsortedTableTakesTheScoreAtTheFirstRowItBeats) {
  Folder folder;
  folder.Write("t.txt", FirstKindFile({{"a", 5, "x"}, {"b", 50, "y"}, {"c", 20, "z"}}));
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "New", "30"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"New", 30, Today()}, {"a", 5, "x"}, {"b", 50, "y"}, {"c", 20, "z"}}));
}

TEST(FirstKind, NumberFormsAreStoredAsPlainDecimal) {
  Folder folder;
  // The "$" marks a hexadecimal number, so $FF is 255. The next run shows that leading blanks, a
  // plus sign and leading zeros are accepted too, and its 300 goes ahead of the stored 255.
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Hex", "$FF"}).exit_code, 0);
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Blank", "  +0300"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Blank", 300, Today()}, {"Hex", 255, Today()}}));
}

// Every failure ends in its report and leaves the table as it was.
TEST(FirstKind, FailuresReportAndLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string table;
    std::vector<std::string> args;
    std::string report;
  };
  // The cases fall into three groups: score texts that are no 32-bit integer (2147483648 is one
  // above the largest), tables of the wrong shape, and names with a character the format cannot
  // hold. A damaged table gives the same report as a missing score, with nothing between the
  // quotes.
  const Case cases[] = {
      {"a bad score text",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "Anna", "12a"},
       "'12a' ist kein gültiger Integerwert."},
      {"a score with a trailing blank",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "Anna", "12 "},
       "'12 ' ist kein gültiger Integerwert."},
      {"a score out of range",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "Anna", "2147483648"},
       "'2147483648' ist kein gültiger Integerwert."},
      {"no score", Fixture("first_kind.txt"), {"hs_eintrag", "t.txt", "Anna"}, "'' ist kein gültiger Integerwert."},
      {"LF-only lines",
       Fixture("lf_only.txt"),
       {"hs_eintrag", "t.txt", "Anna", "5"},
       "'' ist kein gültiger Integerwert."},
      {"fewer than 100 lines",
       Fixture("short.txt"),
       {"hs_eintrag", "t.txt", "Anna", "5"},
       "'' ist kein gültiger Integerwert."},
      {"a missing head",
       Fixture("missing_head.txt"),
       {"hs_eintrag", "t.txt", "Anna", "5"},
       "'' ist kein gültiger Integerwert."},
      {"a table of the other kind",
       Fixture("second_kind.txt"),
       {"hs_eintrag", "t.txt", "Anna", "5"},
       "'' ist kein gültiger Integerwert."},
      {"a name with &",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "x&p1=2147483647", "5"},
       "'x&p1=2147483647' enthält ein ungültiges Zeichen."},
      {"a name with CR",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "a\rb", "5"},
       "'a\rb' enthält ein ungültiges Zeichen."},
      {"a name with Ctrl-Z",
       Fixture("first_kind.txt"),
       {"hs_eintrag", "t.txt", "a\x1A", "5"},
       "'a\x1A' enthält ein ungültiges Zeichen."},
  };
  for (const Case& c : cases) {
    Folder folder;
    folder.Write("t.txt", c.table);
    const Result r = folder.Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.name;
    // Report turns control bytes into "?", so the name with CR is expected as 'a?b' on standard
    // error, not with the raw byte given in the case.
    EXPECT_EQ(r.err, Report(c.report)) << c.name;
    EXPECT_EQ(folder.Read("t.txt"), c.table) << c.name;
    // A failed run must not leave a temporary file beside the table either.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"}) << c.name;
  }
}

// The missing table is created before the score is judged, so the run fails and still leaves 100
// empty rows. A bad name is caught earlier, as the next test shows.
TEST(FirstKind, ABadScoreStillCreatesTheMissingTable) {
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", "many"});
  EXPECT_EQ(r.err, Report("'many' ist kein gültiger Integerwert."));
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({}));
}

TEST(FirstKind, ARefusedNameTouchesNoFile) {
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "a&b", "5"});
  EXPECT_EQ(r.exit_code, 1);
  // An empty folder proves that the name is refused before the missing table would be created.
  EXPECT_TRUE(folder.Names().empty());
}

TEST(FirstKind, ADirectoryInPlaceOfTheFileIsRefused) {
  Folder folder;
  std::filesystem::create_directory(folder.path() / "t.txt");
  for (const char* command : {"hs_eintrag", "hs_reset", "hs_check"}) {
    // All three commands get the same arguments, so the name and score are there for hs_eintrag
    // and merely extra for the other two. The folder is kept across the loop, so each command must
    // leave the directory in place and empty for the next.
    const Result r = folder.Run({command, "t.txt", "Anna", "5"});
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << command;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "t.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "t.txt"));
  }
}

TEST(FirstKind, NamesAreStoredAsTheBytesGiven) {
  Folder folder;
  // Latin-1, a quote, "=", "%" and a lone LF; a command line drops every quote.
  const std::string name = WindowsCommandLine() ? "J\xF6rg J = 100%\n" : "J\xF6rg \"J\" = 100%\n";
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", name, "5"}).exit_code, 0);
  // This second run has to read the first row back and write it again unchanged. Lines end with CR
  // LF, so the lone LF inside the name must not split the row, and 4 points put the new row
  // second.
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Second", "4"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{name, 5, Today()}, {"Second", 4, Today()}}));
}

}  // namespace
}  // namespace e2e
