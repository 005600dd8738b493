// What only the Windows program does: split one command-line text, refuse a
// file another process writes, and take the date from the user's locale.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "harness.h"

namespace e2e {
namespace {

// The tests of the suite Windows run only against the Windows program.
using Windows = testing::Test;

// Each text follows the program's path on the command line; the stored
// setting shows what reached the program as arguments 2 and 3.
TEST_F(Windows, SplitsTheCommandLineText) {
  struct Case {
    const char* name;
    std::string text;
    std::string config;
  };
  const Case cases[] = {
      {"quotes inside an argument", "config k ab\"c d\"e", "&k=abc de"},
      {"an empty pair makes no argument", "config \"\" k v", "&k=v"},
      {"an unclosed quote runs to the end", "config k \"a b  c", "&k=a b  c"},
      {"a backslash does not escape", "config k a\\\"b c\"", "&k=a\\b c"},
      {"a quoted trailing backslash", "config k \"C:\\dir\\\" x", "&k=C:\\dir\\"},
      {"two quotes inside a stretch add nothing", "config k \"a\"\"b\"", "&k=ab"},
      {"blanks, tabs and control characters separate", "\t \x01 config\t\x1f k \x02v ", "&k=v"},
      {"only four arguments are read", "config k v extra more", "&k=v"},
  };
  for (const Case& c : cases) {
    Folder folder;
    const Result r = folder.RunCommandLine(c.text);
    EXPECT_EQ(r.exit_code, 0) << c.name << r.err;
    EXPECT_EQ(folder.Read("config.dat"), c.config) << c.name;
  }
}

TEST_F(Windows, AnEmptyNameMovesTheScoreUp) {
  Folder folder;
  const Result r = folder.RunCommandLine("hs_eintrag t.txt \"\" 5");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("'' ist kein gültiger Integerwert."));
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({}));
}

TEST_F(Windows, AQuotedKeywordWithABlankIsNoCommand) {
  Folder folder;
  const Result r = folder.RunCommandLine("\"hs_reset \" t.txt");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(Windows, AFileAnotherProcessWritesIsRefusedWithError32) {
  Folder folder;
  folder.Write("t.txt", Fixture("first_kind.txt"));
  const std::string held = (folder.path() / "t.txt").string();
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    std::string windows_path = "Z:" + held;
    for (char& c : windows_path) c = c == '/' ? '\\' : c;
    ::execl(std::getenv("SCORES_LAUNCHER"), "wine-run", std::getenv("SCORES_HOLD"), windows_path.c_str(), "30",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  char word[8] = {};
  ASSERT_GT(::read(out[0], word, sizeof word - 1), 0);
  ASSERT_EQ(std::string(word).substr(0, 4), "held");

  for (const char* command : {"hs_eintrag", "hs_reset", "hs_check"}) {
    const Result r = folder.Run({command, "t.txt", "Anna", "500"});
    if (std::string(command) == "hs_check") {
      EXPECT_EQ(r.exit_code, 0) << "an existing file is not opened";
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, Report("E/A-Fehler 32.")) << command;
  }
  ::kill(holder, SIGTERM);
  ::waitpid(holder, nullptr, 0);
  ::close(out[0]);
  EXPECT_EQ(folder.Read("t.txt"), Fixture("first_kind.txt"));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

TEST_F(Windows, AGermanUserGetsAGermanDate) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // Wine's German short date has no leading zeros (5.3.2026).
  const std::string german = std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
                             std::to_string(local.tm_year + 1900);
  Folder folder;
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Anna", "1"}, "de_DE.UTF-8").exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 1, german}}));
}

}  // namespace
}  // namespace e2e
