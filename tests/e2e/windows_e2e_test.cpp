// What only the Windows program does: split one command-line text, refuse a
// file another process writes, and take the date from the user's locale.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

// Another Windows process that holds a file open for writing, admitting
// other opens for reading only, as another run that writes it would, for the
// given seconds or until it is ended, also when the test ends early.
class HeldFile {
 public:
  HeldFile(const std::filesystem::path& file, int seconds) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      std::string windows_path = "Z:" + file.string();
      for (char& c : windows_path) c = c == '/' ? '\\' : c;
      ::execl(std::getenv("SCORES_LAUNCHER"), "wine-run", std::getenv("SCORES_HOLD"), windows_path.c_str(),
              std::to_string(seconds).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char word[8] = {};
    held_ = ::read(out[0], word, sizeof word - 1) > 0 && std::string(word).starts_with("held");
    ::close(out[0]);
  }
  ~HeldFile() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // Whether the file is held: the holder said so.
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(Windows, AFileAnotherProcessWritesIsRefusedWithError32) {
  Folder folder;
  folder.Write("t.txt", Fixture("first_kind.txt"));
  const HeldFile holder(folder.path() / "t.txt", 3600);
  ASSERT_TRUE(holder.held());
  for (const char* command : {"hs_eintrag", "hs_reset", "hs_check"}) {
    const Result r = folder.Run({command, "t.txt", "Anna", "500"});
    if (std::string(command) == "hs_check") {
      EXPECT_EQ(r.exit_code, 0) << "an existing file is not opened";
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, Report("E/A-Fehler 32.")) << command;
  }
  EXPECT_EQ(folder.Read("t.txt"), Fixture("first_kind.txt"));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

// A virus scanner holds a table open for a moment: an entry that meets the
// hold tries its open again for about a second, so it lands once the hold
// ends; where the hold outlasts the tries, it reports error 32 and leaves
// the table as it was. Either is an honest outcome on a slow machine.
TEST_F(Windows, AnEntryRidesOutABriefHoldOrReports32) {
  Folder folder;
  folder.Write("t.txt", Fixture("first_kind.txt"));
  Result r;
  {
    const HeldFile holder(folder.path() / "t.txt", 1);
    ASSERT_TRUE(holder.held());
    r = folder.Run({"hs_eintrag", "t.txt", "Dora", "250"});
  }
  if (r.exit_code == 0) {
    EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 300, "01.12.2026"},
                                                   {"Dora", 250, Today()},
                                                   {"Bernd", 200, "02.12.2026"},
                                                   {"Carla", 100, "03.12.2026"}}));
  } else {
    EXPECT_EQ(r.err, Report("E/A-Fehler 32."));
    EXPECT_EQ(folder.Read("t.txt"), Fixture("first_kind.txt"));
  }
  std::printf("an entry during a hold of one second: %s\n", r.exit_code == 0 ? "landed" : "reported 32");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

TEST_F(Windows, AGermanUserGetsAGermanDate) {
  // Wine's German short date has no leading zeros (5.3.2026).
  const std::string german = TodayAs("%-d.%-m.%Y");
  Folder folder;
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Anna", "1"}, "de_DE.UTF-8").exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 1, german}}));
}

// A Flash 5 projector runs the whole text of fscommand("exec", ...): the
// program, then its arguments separated by tabs (chr(9)) or blanks, with a
// name that holds a blank in quotes. Unquoted, the name's second word takes
// the place of the score.
TEST_F(Windows, AFlash5ProjectorsExecText) {
  struct Case {
    const char* what;
    std::string text;
    int exit_code;
    std::string table;
    std::string err;
  };
  const Case cases[] = {
      {"tabs", "\ths_eintrag\thighscores.txt\t\"Anna Maria\"\t120", 0, FirstKindFile({{"Anna Maria", 120, Today()}}),
       ""},
      {"blanks", " hs_eintrag highscores.txt \"Anna Maria\" 120", 0, FirstKindFile({{"Anna Maria", 120, Today()}}), ""},
      {"an unquoted name", "\ths_eintrag\thighscores.txt\tAnna Maria\t120", 1, FirstKindFile({}),
       Report("'Maria' ist kein gültiger Integerwert.")},
  };
  for (const Case& c : cases) {
    Folder folder;
    const Result r = folder.RunCommandLine(c.text);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(folder.Read("highscores.txt"), c.table) << c.what;
  }
}

// Device names open the device, in any folder and with any extension: they
// are refused at once instead of waiting on it. A run that waits on a device
// waits for ever; the limit only ends it, far beyond a slow start of Wine.
TEST_F(Windows, DeviceNamesAreRefusedWithoutWaiting) {
  const std::vector<std::vector<std::string>> runs = {{"hs_eintrag", "COM1", "Anna", "5"},
                                                      {"hs_reset", "NUL"},
                                                      {"hs_check", "aux.txt"},
                                                      {"hs2_eintrag", "LPT1", "Anna", "5"}};
  for (const auto& args : runs) {
    Folder folder;
    const Result r = folder.Spawn(args, {"timeout", "300"}).Wait();
    EXPECT_EQ(r.exit_code, 1) << args[1];
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << args[1];
  }
}

// The program splits the wide command line: a fullwidth quote (U+FF02) or
// ampersand (U+FF06) in a quoted name, which the conversion to the code page
// may turn into '"' or '&', can neither end the name and forge the score nor
// add a field: the name is stored as converted, or refused.
TEST_F(Windows, AFullwidthQuoteOrAmpersandCannotForgeTheScore) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"fullwidth quote", "\xEF\xBB\xBFhs_eintrag t.txt \"Anna\xEF\xBC\x82 999999 \xEF\xBC\x82\" 5"},
      {"fullwidth ampersand", "\xEF\xBB\xBFhs_eintrag t.txt \"Anna\xEF\xBC\x86p1=999999\" 5"},
  };
  for (const Case& c : cases) {
    Folder folder;
    const Result r = folder.RunCommandLine(c.text);
    if (r.exit_code == 1) {
      EXPECT_TRUE(r.err.ends_with("' enthält ein ungültiges Zeichen.\n")) << c.what << ": " << r.err;
      EXPECT_TRUE(folder.Names().empty()) << c.what;
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    const std::string table = folder.Read("t.txt");
    const std::string first = table.substr(0, table.find("\r\n"));
    EXPECT_TRUE(first.starts_with("&n1=Anna")) << c.what << ": " << first;
    EXPECT_NE(first.find("&p1=5&d1="), std::string::npos) << c.what << ": " << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '&'), 3) << c.what << ": " << first;
  }
}

// Two spellings of one folder, a drive letter of its own (as a network drive
// or SUBST gives) and its path on drive Z:, take the same lock: runs started
// together through both keep every entry they report.
TEST_F(Windows, TwoSpellingsOfOneFolderTakeOneLock) {
  const char* prefix = std::getenv("WINEPREFIX");
  const std::string wineprefix =
      prefix != nullptr
          ? prefix
          : (std::filesystem::temp_directory_path() / ("scores-wineprefix-" + std::to_string(::getuid()))).string();
  const std::filesystem::path drive = std::filesystem::path(wineprefix) / "dosdevices" / "q:";
  Folder folder;
  std::filesystem::remove(drive);
  std::filesystem::create_directory_symlink(folder.path(), drive);
  // Long names make each run read and write for long enough to overlap.
  std::vector<Row> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({std::string(20'000, 'x'), 10 - i / 10, "d"});
  folder.Write("t.txt", FirstKindFile(rows));
  constexpr int kRuns = 16;
  std::vector<std::string> names;
  std::vector<Running> runs;
  for (int i = 0; i < kRuns; ++i) {
    names.push_back((i % 2 ? "alias" : "path") + std::to_string(i));
    runs.push_back(folder.SpawnCommandLine("hs_eintrag t.txt " + names.back() + " " + std::to_string(100 + i),
                                           i % 2 ? "Q:\\" : ""));
  }
  const std::vector<bool> through = GotThrough(runs);
  std::filesystem::remove(drive);
  const std::string table = folder.Read("t.txt");
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(table.find("=" + names[i] + "&") != std::string::npos, through[i]) << names[i];
  }
  EXPECT_GT(std::count(through.begin(), through.end(), true), 0);
}

// The user's short date format, read or set in the Wine prefix's registry.
std::string ShortDateFormat() {
  const std::string query = std::string(std::getenv("SCORES_LAUNCHER")) +
                            " reg query 'HKCU\\Control Panel\\International' /v sShortDate 2>/dev/null";
  FILE* out = ::popen(query.c_str(), "r");
  std::string text;
  char buffer[256];
  while (out != nullptr && std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  if (out != nullptr) ::pclose(out);
  const std::size_t at = text.find("REG_SZ");
  if (at == std::string::npos) return "";
  std::string format = text.substr(text.find_first_not_of(' ', at + 6));
  return format.substr(0, format.find_first_of("\r\n"));
}

void SetShortDateFormat(const std::string& format) {
  const std::string add = std::string(std::getenv("SCORES_LAUNCHER")) +
                          " reg add 'HKCU\\Control Panel\\International' /v sShortDate /d '" + format +
                          "' /f >/dev/null 2>&1";
  ASSERT_EQ(std::system(add.c_str()), 0);
}

// A short date format holding "&" (a user's own regional setting) adds no
// field: the "&" is dropped from the stored date.
TEST_F(Windows, ADateFormatWithAmpersandAddsNoField) {
  const std::string before = ShortDateFormat();
  ASSERT_FALSE(before.empty());
  SetShortDateFormat("dd&MM&yyyy");
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", "5"});
  SetShortDateFormat(before);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 5, TodayAs("%d%m%Y")}}));
  EXPECT_EQ(ShortDateFormat(), before);
}

}  // namespace
}  // namespace e2e
