// The program in hostile folders and against odd files: links planted by
// another user, pipes and devices where a table should be, shared groups,
// names of the temporary shape, runs on one table from several folders, odd
// dates, limits and a deleted working folder. Nothing may be lost, forged or
// left hanging, and each failure is reported.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Longer than any run takes; a run that hangs ends with exit code 124.
const std::vector<std::string> kTimeout = {"timeout", "20"};

// As root, a link that the user nobody planted in a folder that everybody may
// write to (sticky, like /tmp) is not followed: the kernel would refuse it
// too, and the file it points to stays as it was.
TEST(LinuxHostile, AForeignLinkInASharedFolderIsNotFollowed) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  struct Case {
    std::vector<std::string> args;
    const char* name;
  };
  const Case cases[] = {
      {{"hs_reset", "t.txt"}, "t.txt"},
      {{"hs2_reset", "t.txt"}, "t.txt"},
      {{"hs_eintrag", "t.txt", "Anna", "5"}, "t.txt"},
      {{"config", "a", "1"}, "config.dat"},
  };
  for (const Case& c : cases) {
    Folder folder;
    fs::create_directory(folder.path() / "shared");
    fs::permissions(folder.path() / "shared", fs::perms(01777));
    folder.Write("victim.txt", "precious");
    const fs::path link = folder.path() / "shared" / c.name;
    fs::create_symlink(folder.path() / "victim.txt", link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const Result r = folder.Spawn(c.args, {"sh", "-c", "cd shared && exec \"$@\"", "sh"}).Wait();
    EXPECT_EQ(r.exit_code, 1) << c.args[0];
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << c.args[0];
    EXPECT_EQ(folder.Read("victim.txt"), "precious") << c.args[0];
    EXPECT_TRUE(fs::is_symlink(link)) << c.args[0];
  }
}

// A pipe, a device or a link to one where a table or config.dat should be is
// refused at once; no run waits on it, and a reset replaces it.
TEST(LinuxHostile, PipesAndDevicesAreRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* name;
  };
  const Case cases[] = {
      {"a pipe as table", {"hs_eintrag", "t.txt", "Anna", "5"}, "t.txt"},
      {"a pipe as second-kind table", {"hs2_eintrag", "t.txt", "Anna", "5"}, "t.txt"},
      {"a pipe as config.dat", {"config", "a", "1"}, "config.dat"},
      {"a link to /dev/zero", {"hs_eintrag", "z.txt", "Anna", "5"}, "z.txt"},
      {"a link to /dev/zero as config.dat", {"config", "a", "1"}, "config.dat"},
  };
  for (const Case& c : cases) {
    Folder folder;
    const fs::path at = folder.path() / c.name;
    if (std::string(c.what).find("/dev/zero") != std::string::npos) {
      fs::create_symlink("/dev/zero", at);
    } else {
      ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
    }
    std::vector<std::string> limits = kTimeout;
#ifndef SCORES_SANITIZED  // the sanitizers reserve far more address space
    limits.insert(limits.end(), {"prlimit", "--as=1073741824"});
#endif
    const Result r = folder.Spawn(c.args, limits).Wait();
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << c.what;
  }
  Folder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "t.txt").c_str(), 0666), 0);
  EXPECT_EQ(folder.Spawn({"hs_check", "t.txt"}, kTimeout).Wait().exit_code, 0) << "a check only sees a name";
  EXPECT_TRUE(S_ISFIFO(StatOf(folder.path() / "t.txt").st_mode));
  EXPECT_EQ(folder.Spawn({"hs_reset", "t.txt"}, kTimeout).Wait().exit_code, 0);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({}));
}

// A replaced table keeps its group, so the other members of a shared group
// can still write it; a run as root keeps a user's table the user's; no
// setuid or setgid bit is ever copied.
TEST(LinuxHostile, AReplacedTableKeepsItsOwnerAndGroup) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  constexpr gid_t kShared = 100;
  Folder folder;
  folder.ShareProgramWithOtherUsers();
  ASSERT_EQ(::chown(folder.path().c_str(), 0, kShared), 0);
  fs::permissions(folder.path(), fs::perms(02775));
  folder.Write("t.txt", FirstKindFile({}));
  ASSERT_EQ(::chown((folder.path() / "t.txt").c_str(), 65534, kShared), 0);
  fs::permissions(folder.path() / "t.txt", fs::perms(0664));

  const std::vector<std::string> member = {"setpriv", "--reuid=65533", "--regid=100", "--clear-groups"};
  const std::vector<std::string> owner = {"setpriv", "--reuid=65534", "--regid=65534", "--groups=100"};
  ASSERT_EQ(folder.Spawn({"hs_eintrag", "t.txt", "Member", "20"}, member).Wait().exit_code, 0);
  const Result r = folder.Spawn({"hs_eintrag", "t.txt", "Owner", "10"}, owner).Wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  struct stat st = StatOf(folder.path() / "t.txt");
  EXPECT_EQ(st.st_gid, kShared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Member", 20, Today()}, {"Owner", 10, Today()}}));

  ASSERT_EQ(::chown((folder.path() / "t.txt").c_str(), 65534, 65534), 0);
  fs::permissions(folder.path() / "t.txt", fs::perms(06755));
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Root", "5"}).exit_code, 0);
  st = StatOf(folder.path() / "t.txt");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// A table named like the program's temporary files would be removed as one
// by the next run: it is refused, and a user's file of that shape is kept.
TEST(LinuxHostile, ANameOfTheTemporaryShapeIsRefusedAndKept) {
  Folder folder;
  const Result r = folder.Run({"hs_reset", ".scores-abcdef.tmp"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Ungültiger Dateiname."));
  folder.Write(".scores-HIGHSC.tmp", "mine");
  folder.Write(".scores-highsc.txt", "mine too");
  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Anna", "5"}).exit_code, 0);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{".scores-HIGHSC.tmp", ".scores-highsc.txt", "t.txt"}));
}

// Runs reaching one table from its own folder, from a sibling folder with
// "../", and through a link all take the same lock: every run that says it
// entered its score finds it in the table.
TEST(LinuxHostile, RunsOnOneTableByThreeNamesKeepEveryEntry) {
  constexpr int kRunsPerName = 25;
  Folder folder;
  fs::create_directory(folder.path() / "a");
  fs::create_directory(folder.path() / "b");
  fs::create_directory(folder.path() / "c");
  fs::create_symlink("../a/t.txt", folder.path() / "c/t.txt");
  struct Way {
    const char* folder;
    const char* table;
  };
  const Way ways[] = {{"a", "t.txt"}, {"b", "../a/t.txt"}, {"c", "t.txt"}};
  std::vector<std::string> names;
  std::vector<Running> runs;
  for (int i = 0; i < kRunsPerName; ++i) {
    for (const Way& way : ways) {
      names.push_back(std::string(way.folder) + std::to_string(i));
      const std::string script = std::string("cd ") + way.folder + " && exec \"$@\"";
      runs.push_back(
          folder.Spawn({"hs_eintrag", way.table, names.back(), std::to_string(1000 + i)}, {"sh", "-c", script, "sh"}));
    }
  }
  const std::vector<bool> through = GotThrough(runs);
  const std::string table = folder.Read("a/t.txt");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(table.find("=" + names[i] + "&") != std::string::npos, through[i]) << names[i];
  }
  EXPECT_GT(std::count(through.begin(), through.end(), true), 0);
  EXPECT_TRUE(fs::is_symlink(folder.path() / "c/t.txt"));
  for (const char* sub : {"a", "b", "c"}) {
    for (const auto& entry : fs::directory_iterator(folder.path() / sub)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".scores-")) << entry.path();
    }
  }
}

// A locale of the test's own, made by localedef from the source text into
// the folder (found through LOCPATH): its name, or nothing where localedef
// cannot make one here.
std::optional<std::string> MadeLocale(const Folder& locales, const std::string& name, const std::string& source_text,
                                      const std::string& charmap = "UTF-8") {
  const fs::path source = locales.path() / (name + ".src");
  std::ofstream(source) << source_text;
  const std::string make = "localedef -c -i '" + source.string() + "' -f " + charmap + " '" +
                           (locales.path() / name).string() + "' >/dev/null 2>&1";
  std::system(make.c_str());
  if (!fs::exists(locales.path() / name)) return std::nullopt;
  return name;
}

// The LC_TIME of a locale whose short date is d_fmt.
std::string TimeWithDateFormat(const std::string& d_fmt) {
  return "LC_TIME\n"
         "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
         "day \"S\";\"M\";\"D\";\"M\";\"D\";\"F\";\"S\"\n"
         "abmon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
         "mon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
         "d_t_fmt \"%d %m %Y\"\n"
         "d_fmt \"" +
         d_fmt +
         "\"\n"
         "t_fmt \"%T\"\n"
         "am_pm \"\";\"\"\n"
         "t_fmt_ampm \"\"\n"
         "END LC_TIME\n";
}

// A date format holding "&", CR or Ctrl-Z (a user's own locale) adds no
// field and no line: those characters are dropped from the stored date.
TEST(LinuxHostile, ADateFormatWithAmpersandAndCrAddsNoField) {
  Folder locales;
  const std::optional<std::string> odd =
      MadeLocale(locales, "xx_ODD.UTF-8", TimeWithDateFormat("%d<U0026>d2=<U000D>%m<U001A>%Y"));
  if (!odd) SKIP_OR_FAIL("localedef cannot make a locale here");
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", "5"}, *odd);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ::unsetenv("LOCPATH");
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 5, TodayAs("%dd2=%m%Y")}}));
}

// A locale's short date is stored whole however long it is: long day and
// month names (localedef of this glibc breaks on names past about 40
// characters; the date here is 148 bytes, past the 127 it once cut to
// nothing).
TEST(LinuxHostile, ADateOfAnyLengthIsStoredWhole) {
  Folder locales;
  std::string source =
      "LC_TIME\n"
      "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
      "abmon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
      "day ";
  for (int day = 0; day < 7; ++day)
    source += (day ? ";" : "") + ("\"Wochentag " + std::to_string(day) + " der langen Woche hier\"");
  source += "\nmon ";
  for (int month = 1; month <= 12; ++month) {
    source += (month > 1 ? ";" : "") +
              ("\"Monat " + std::to_string(month / 10) + std::to_string(month % 10) + " im langen Lauf des Jahres\"");
  }
  source +=
      "\nd_t_fmt \"%d %m %Y\"\n"
      "d_fmt \"%A %B %A %B %d.%m.%Y\"\n"
      "t_fmt \"%T\"\n"
      "am_pm \"\";\"\"\n"
      "t_fmt_ampm \"\"\n"
      "END LC_TIME\n";
  const std::optional<std::string> long_date = MadeLocale(locales, "xx_LONG.UTF-8", source);
  if (!long_date) SKIP_OR_FAIL("localedef cannot make a locale here");
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", "5"}, *long_date);
  ::unsetenv("LOCPATH");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string table = folder.Read("t.txt");
  const std::size_t date = table.find("&d1=") + 4;
  const std::string stored = table.substr(date, table.find("\r\n") - date);
  EXPECT_GT(stored.size(), 127u) << stored;
  EXPECT_TRUE(stored.starts_with("Wochentag ")) << stored;
  EXPECT_TRUE(stored.ends_with(TodayAs("%d.%m.%Y"))) << stored;
}

// A report on standard error sends nothing a terminal takes for a control:
// a byte 0x80 to 0x9F that is part of no character is "?" (an 8-bit CSI is
// 0x9B), and where the locale reads single bytes, every such byte is.
TEST(LinuxHostile, AReportSendsATerminalNoC1Control) {
  Folder locales;
  const std::optional<std::string> latin1 =
      MadeLocale(locales, "de_DE.ISO-8859-1", "LC_CTYPE\ncopy \"de_DE\"\nEND LC_CTYPE\n", "ISO-8859-1");
  if (!latin1) SKIP_OR_FAIL("localedef cannot make a Latin-1 locale here");
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  struct Case {
    const char* locale;
    std::string score;
    std::string shown;
  };
  const Case cases[] = {
      {"C.UTF-8",
       "\x9B"
       "31m",
       "?31m"},
      {"C.UTF-8", "\xC4\x9B", "\xC4\x9B"},  // ě: a character to a UTF-8 terminal
      {"C.UTF-8", "\xC2\x9B", "?"},
      {"de_DE.ISO-8859-1",
       "\x9B"
       "31m",
       "?31m"},
      {"de_DE.ISO-8859-1", "\xC4\x9B", "\xC4?"},  // ě's second byte is a CSI to a Latin-1 terminal
      {"de_DE.ISO-8859-1", "\xE4", "\xE4"},       // ä in Latin-1 stays
  };
  for (const Case& c : cases) {
    Folder folder;
    const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", c.score}, c.locale);
    EXPECT_EQ(r.exit_code, 1) << c.locale;
    EXPECT_EQ(r.err, "scores: '" + c.shown + "' ist kein gültiger Integerwert.\n")
        << c.locale << " " << testing::PrintToString(c.score);
  }
  ::unsetenv("LOCPATH");
}

// Beyond the file-size limit and into a full device: an error report and
// exit code 1, never a death by signal, and the old file whole.
TEST(LinuxHostile, LimitsEndInAReport) {
  Folder folder;
  folder.Write("t.txt", FirstKindFile({{"Anna", 5, "d"}}));
  const Result big =
      folder.Spawn({"hs_eintrag", "t.txt", std::string(5000, 'x'), "9"}, {"prlimit", "--fsize=4096"}).Wait();
  EXPECT_EQ(big.exit_code, 1);
  EXPECT_EQ(big.err, Report("E/A-Fehler 223."));
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 5, "d"}}));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});

  const Result full = folder.Spawn({}, {"sh", "-c", "exec \"$@\" >/dev/full", "sh"}).Wait();
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, Report("Zu wenig Speicherplatz."));

  // A config.dat of 50 MB in millions of entries is refused at its 101st
  // entry, within a memory limit far below the file's size.
  std::string many;
  while (many.size() < 50'000'000) many += "&key" + std::to_string(many.size()) + "=value";
  folder.Write("config.dat", many);
  std::vector<std::string> limits = kTimeout;
#ifndef SCORES_SANITIZED  // the sanitizers reserve far more address space
  limits.insert(limits.end(), {"prlimit", "--as=268435456"});
#endif
  const Result huge = folder.Spawn({"config", "a", "1"}, limits).Wait();
  EXPECT_EQ(huge.exit_code, 1);
  EXPECT_EQ(huge.err, Report("Zu viele Einstellungen in config.dat."));
  EXPECT_EQ(folder.Read("config.dat"), many);
}

// In a working folder that was removed, only a command that touches a file
// fails; the information message and an unknown keyword need no folder.
TEST(LinuxHostile, ADeletedWorkingFolderFailsOnlyCommandsThatTouchAFile) {
  const std::vector<std::string> gone = {"sh", "-c", "rmdir \"$PWD\" && exec \"$@\"", "sh"};
  {
    Folder folder;
    const Result r = folder.Spawn({}, gone).Wait();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, Information());
  }
  {
    Folder folder;
    const Result r = folder.Spawn({"help", "t.txt"}, gone).Wait();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
  }
  {
    Folder folder;
    const Result r = folder.Spawn({"hs_reset", "t.txt"}, gone).Wait();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, Report("Datei nicht gefunden."));
  }
}

}  // namespace
}  // namespace e2e
