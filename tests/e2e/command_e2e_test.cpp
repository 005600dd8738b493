// Dispatch, the information message and the error report of the program.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "harness.h"

namespace e2e {
namespace {

TEST(Command, NoArgumentsShowsTheInformationAndTouchesNothing) {
  Folder folder;
  const Result r = folder.Run({});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Information());
  EXPECT_TRUE(folder.Names().empty());
}

// An empty argument reaches only the Linux program: on a Windows command
// line it makes no argument at all.
TEST(LinuxCommand, AnEmptyFirstArgumentShowsTheInformationToo) {
  Folder folder;
  const Result r = folder.Run({"", "t.txt"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Information());
  EXPECT_TRUE(folder.Names().empty());
}

TEST(Command, UnknownKeywordsAndMissingTableNamesDoNothing) {
  std::vector<std::vector<std::string>> runs = {
      {"HS_RESET", "t.txt"}, {"hs_reset ", "t.txt"}, {"Config", "a", "1"}, {"help"},
      {"hs_eintrag", ""},    {"hs2_eintrag", ""},    {"config", ""},
  };
  if (!WindowsCommandLine()) {  // there an empty argument 2 makes no argument and the rest move up
    runs.insert(runs.end(), {{"hs_eintrag", "", "Anna", "5"}, {"hs2_eintrag", "", "Anna", "5"}, {"config", "", "v"}});
  }
  for (const auto& args : runs) {
    Folder folder;
    const Result r = folder.Run(args);
    EXPECT_EQ(r.exit_code, 0) << args[0];
    EXPECT_EQ(r.out + r.err, "") << args[0];
    EXPECT_TRUE(folder.Names().empty()) << args[0];
  }
}

TEST(Command, ATableNameThatNamesTheFolderFails) {
  for (const char* command : {"hs_reset", "hs_check", "hs2_reset"}) {
    Folder folder;
    const Result r = folder.Run({command});
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << command;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(folder.Names().empty()) << command;
  }
}

TEST(Command, ALeadingSeparatorNamesAFileInTheWorkingFolder) {
  Folder folder;
  EXPECT_EQ(folder.Run({"hs_reset", "/t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({}));
}

TEST(Command, ArgumentsAfterTheFourthAreIgnored) {
  Folder folder;
  EXPECT_EQ(folder.Run({"hs_eintrag", "t.txt", "Anna", "7", "99", "x"}).exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 7, Today()}}));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The stored date follows the user's locale: German gives day.month.year.
// The Windows program's date has a test of its own.
TEST(LinuxCommand, TheDateFollowsTheUsersLocale) {
  if (std::setlocale(LC_TIME, "de_DE.UTF-8") == nullptr) {
    SKIP_OR_FAIL("no de_DE.UTF-8 locale on this machine (localedef -i de_DE -f UTF-8 de_DE.UTF-8 makes one)");
  }
  std::setlocale(LC_TIME, "C");
  const std::string german = TodayAs("%d.%m.%Y");
  struct Case {
    const char* locale;
    std::string date;
  };
  for (const Case& c : {Case{"de_DE.UTF-8", german}, Case{"C", Today()}, Case{"POSIX", Today()},
                        Case{"C.UTF-8", Today()}, Case{"xx_NOWHERE.UTF-8", Today()}}) {
    Folder folder;
    ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Anna", "1"}, c.locale).exit_code, 0);
    EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 1, c.date}})) << c.locale;
  }
}

}  // namespace
}  // namespace e2e
