// The Windows program in folders as users name them: characters the code
// page cannot hold, a Japanese code page whose characters end in the byte of
// "\", long paths, names that Windows stores shorter, and files with
// attributes of their own. Run under Wine only (the suite Windows).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The tests of the suite Windows run only against the Windows program.
using Windows = testing::Test;

// Wide text reaches the program through the launcher when the text begins
// with the byte order mark.
const std::string kWide = "\xEF\xBB\xBF";

// Folder names in Unicode reach Wine as UTF-8 file names.
const std::string kUtf8Locale = "C.UTF-8";

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return Sorted(names);
}

// A folder that the code page cannot name is still the run's folder: the
// entry lands there, not in a look-alike sibling, and the command works.
TEST_F(Windows, AnEntryLandsInAFolderTheCodePageCannotName) {
  for (const std::string name : {"\xEF\xBC\xB4"
                                 "ables",
                                 "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
    Folder folder;
    fs::create_directory(folder.path() / name);
    fs::create_directory(folder.path() / "Tables");  // the look-alike of the fullwidth one
    const Result r = folder.RunCommandLine("hs_eintrag t.txt Anna 5", kUtf8Locale, name);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
    EXPECT_EQ(folder.Read(name + "/t.txt"), FirstKindFile({{"Anna", 5, Today()}})) << name;
    EXPECT_TRUE(fs::is_empty(folder.path() / "Tables")) << name;
  }
}

// Sets an environment variable for the life of the object.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = std::make_unique<std::string>(old);
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::unique_ptr<std::string> old_;
};

// Under code page 932, 表 is 95 5C and ソ is 83 5C: their last byte is "\".
// In a folder so named, and for a table so named, the entry lands where the
// name says.
TEST_F(Windows, TheJapaneseCodePageTakesNoCharacterForASeparator) {
  Folder locales;
  const std::string make =
      "localedef -i ja_JP -f UTF-8 '" + (locales.path() / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1";
  std::system(make.c_str());
  if (!fs::exists(locales.path() / "ja_JP.UTF-8")) SKIP_OR_FAIL("localedef cannot make ja_JP.UTF-8 here");
  // Wine rewrites a prefix's locale settings to the locale it runs in: this
  // code page gets a prefix of its own.
  const Environment prefix(
      "WINEPREFIX", (fs::temp_directory_path() / ("scores-wineprefix-ja-" + std::to_string(::getuid()))).string());
  const Environment path("LOCPATH", locales.path().string());
  const std::string table = "\xE6\x88\x90\xE7\xB8\xBE\xE8\xA1\xA8";  // 成績表, ending in 表
  for (const std::string name : {"\xE8\xA1\xA8", "\xE3\x82\xBD"}) {  // 表, ソ
    Folder folder;
    fs::create_directory(folder.path() / name);
    const Result first = folder.RunCommandLine(kWide + "hs_eintrag t.txt Anna 5", "ja_JP.UTF-8", name);
    EXPECT_EQ(first.exit_code, 0) << name << ": " << first.err;
    const Result second = folder.RunCommandLine(kWide + "hs_eintrag " + table + " Anna 5", "ja_JP.UTF-8", name);
    EXPECT_EQ(second.exit_code, 0) << name << ": " << second.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name}) << name;
    EXPECT_EQ(NamesIn(folder.path() / name), Sorted({"t.txt", table})) << name;
    EXPECT_TRUE(folder.Read(name + "/t.txt").starts_with("&n1=Anna&p1=5&d1=")) << name;
    EXPECT_TRUE(folder.Read(name + "/" + table).starts_with("&n1=Anna&p1=5&d1=")) << name;
  }
}

// Windows stores ".scores-abcdef.tmp." without its dot: such a name is
// refused like the temporary shape itself, or the next run would remove the
// table as a stale temporary file.
TEST_F(Windows, ANameThatWindowsStoresInTheTemporaryShapeIsRefused) {
  Folder folder;
  for (const char* name : {".scores-abcdef.tmp.", ".scores-abcdef.tmp ", ".scores-abcdef.tmp. .",
                           ".scores-abcdef.tmp::$DATA", ".scores-abcdef.tmp::$data"}) {
    const Result r = folder.RunCommandLine(std::string("hs_reset \"") + name + "\"");
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_EQ(r.err, Report("Ungültiger Dateiname.")) << name;
  }
  EXPECT_TRUE(folder.Names().empty());
}

// The temporary file's longer name never makes a path fail that a plain
// create of the table accepts: a folder path of 247 characters works.
TEST_F(Windows, AFolderPathOf247CharactersWorks) {
  Folder folder;
  // Wine names the folder "Z:" and its Linux path; folders below it make up
  // the rest, each with its separator.
  const std::size_t windows_length = 2 + folder.path().string().size();
  const std::size_t wanted = 247 - windows_length - 1;
  std::string sub;
  while (wanted - sub.size() > 101) sub += std::string(100, 'd') + "/";
  sub += std::string(wanted - sub.size(), 'e');
  ASSERT_EQ(windows_length + 1 + sub.size(), 247u);
  fs::create_directories(folder.path() / sub);
  const Result r = folder.RunCommandLine("hs_eintrag t.txt Anna 5", "C", sub);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(folder.Read(sub + "/t.txt"), FirstKindFile({{"Anna", 5, Today()}}));
  EXPECT_EQ(NamesIn(folder.path() / sub), std::vector<std::string>{"t.txt"});
}

// What "attrib" shows for the file: its attribute letters.
std::string Attributes(const Folder& folder, const std::string& change = "") {
  const std::string command = "cd '" + folder.path().string() + "' && '" + std::getenv("SCORES_LAUNCHER") +
                              "' cmd /c attrib " + change + " t.txt 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out.substr(0, out.find("Z:"));
}

// A hidden system table stays hidden and a system file after an entry.
TEST_F(Windows, AReplacedTableKeepsItsAttributes) {
  Folder folder;
  folder.Write("t.txt", FirstKindFile({}));
  Attributes(folder, "+h");
  Attributes(folder, "+s");
  const std::string before = Attributes(folder);
  ASSERT_NE(before.find('H'), std::string::npos) << before;
  ASSERT_NE(before.find('S'), std::string::npos) << before;
  const Result r = folder.RunCommandLine("hs_eintrag t.txt Anna 5");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Attributes(folder), before);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 5, Today()}}));
}

// A table with the read-only attribute is refused as Windows refuses to
// replace it, and kept as it was, also where the user may write any file
// (Wine run as root).
TEST_F(Windows, AReadOnlyTableIsRefusedAndKept) {
  Folder folder;
  folder.Write("t.txt", FirstKindFile({{"Bernd", 9, "d"}}));
  Attributes(folder, "+r");
  const std::string before = Attributes(folder);
  ASSERT_NE(before.find('R'), std::string::npos) << before;
  const Result r = folder.RunCommandLine("hs_eintrag t.txt Anna 5");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Dateizugriff verweigert."));
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Bernd", 9, "d"}}));
  EXPECT_EQ(Attributes(folder), before);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
  Attributes(folder, "-r");
}

// A table the user may write in a folder the user may not (the game's folder
// under Program Files, its table opened to Users): the folder takes no
// temporary file, so the table is rewritten in place. Wine maps the rights
// of the Linux user it runs as: root may write anything, so as root this
// runs as the user nobody, in a Wine prefix of that user's own, in root's
// folder; as another user it runs as that user, in a folder of its own that
// it may not write.
TEST_F(Windows, ATableTheUserMayWriteInAFolderTheUserMayNotIsWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  Folder folder;
  folder.ShareProgramWithOtherUsers();
  folder.Write("t.txt", FirstKindFile({{"Bernd", 9, "d"}}));
  fs::permissions(folder.path() / "t.txt", fs::perms(0666));
  fs::permissions(folder.path(), fs::perms(root ? 0755 : 0555));
  const std::string prefix = (fs::temp_directory_path() / "scores-wineprefix-65534").string();
  const ino_t inode = StatOf(folder.path() / "t.txt").st_ino;
  const Result r =
      folder
          .Spawn({"hs_eintrag", "t.txt", "Anna", "5"},
                 root ? std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
                                                 "HOME=" + fs::temp_directory_path().string(), "WINEPREFIX=" + prefix}
                      : std::vector<std::string>{})
          .Wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Bernd", 9, "d"}, {"Anna", 5, Today()}}));
  EXPECT_EQ(StatOf(folder.path() / "t.txt").st_ino, inode);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

}  // namespace
}  // namespace e2e
