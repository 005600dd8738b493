/*
 * Checks which exec texts ParseExec accepts and how it splits them. The first test goes through
 * first tokens that do or do not name the program; the second follows one text into its arguments.
 */
#include "web/rules/exec_text.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(ParseExec, RunsOnlyWhatNamesThisProgram) {
  struct Case {
    std::string text;
    bool runs;
    std::string title;
  };
  // Only the first token decides. In "scores.exe;touch x" no blank stands before the ";", so that
  // token is "scores.exe;touch" and the text is refused.
  const Case cases[] = {
      {"scores.exe\ths_eintrag\thighscores.txt\t\"Anna Maria\"\t120", true, "scores"},
      {"SCORES.EXE hs_eintrag t.txt A 12x", true, "Scores"},
      {"C:\\Spiele\\Scores.exe config a 1", true, "Scores"},
      {"/usr/bin/scores hs_reset t.txt", true, "scores"},
      {"\"scores\" hs_check t.txt", true, "scores"},
      {"sh -c 'touch x'", false, ""},
      {"cmd.exe /c del *", false, ""},
      {"scores.exe;touch x hs_reset t.txt", false, ""},
      {"scores.com hs_reset t.txt", false, ""},
      {"notscores.exe hs_reset t.txt", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    const auto command = ParseExec(c.text);
    EXPECT_EQ(command.has_value(), c.runs) << c.text;
    if (command) {
      EXPECT_EQ(command->title, c.title) << c.text;
    }
  }
}

TEST(ParseExec, SplitsAsTheWindowsProgramAndKeepsUnicode) {
  // Tabs and blanks both part tokens, while the blank inside the quotes stays: "120 more" ends
  // argument 4 at "120".
  const auto command = ParseExec("scores.exe\ths_eintrag\t\xE8\xA1\xA8.txt\t\"J\xC3\xBCrgen M\"\t120 more");
  ASSERT_TRUE(command);
  const auto& a = command->arguments;
  EXPECT_EQ(a[1], "hs_eintrag");
  EXPECT_EQ(a[2], "\xE8\xA1\xA8.txt");
  EXPECT_EQ(a.file_name, "\xE8\xA1\xA8.txt");
  EXPECT_EQ(a[3], "J\xC3\xBCrgen M");
  EXPECT_EQ(a[4], "120");
}

}  // namespace
}  // namespace scores::web
