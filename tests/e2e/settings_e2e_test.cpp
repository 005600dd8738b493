// "config" against real config.dat files.

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// Builds the exact bytes the tests expect the program to write: each entry led by "&", no line
// end, so a count of 2 gives "&k1=v1&k2=v2" and 0 gives an empty string. Whole files are compared
// with it.
std::string Numbered(int count) {
  std::string content;
  for (int i = 1; i <= count; ++i) content += "&k" + std::to_string(i) + "=v" + std::to_string(i);
  return content;
}

TEST(Settings, TheFirstKeyInAnEmptyFolder) {
  Folder folder;
  ASSERT_EQ(folder.Run({"config", "sound", "on"}).exit_code, 0);
  EXPECT_EQ(folder.Read("config.dat"), "&sound=on");
  // Without a value argument the key is still stored, with nothing after its "=".
  ASSERT_EQ(folder.Run({"config", "name"}).exit_code, 0);
  EXPECT_EQ(folder.Read("config.dat"), "&sound=on&name=");
  // No helper file may stay behind beside config.dat.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"config.dat"});
}

TEST(Settings, RewritesTheFileAsOneLine) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::string> args;
    std::string after;
  };
  const Case cases[] = {
      {"replace keeps the order", "&a=1&b=2&c=3", {"config", "b", "x"}, "&a=1&b=x&c=3"},
      {"replace the first keeps the rest", "&a=1&b=2&c=3", {"config", "a", ""}, "&a=&b=2&c=3"},
      {"a new key goes last", "&a=1", {"config", "z", "26"}, "&a=1&z=26"},
      {"only the last of a twice-held key changes", "&a=1&b=2&a=3", {"config", "a", "9"}, "&a=1&b=2&a=9"},
      {"several lines", "&a=1\r\n&b=2&c=3\r\n&d=4", {"config", "e", "5"}, "&a=1&b=2&c=3&d=4&e=5"},
      {"no leading ampersand", "a=1&b=2", {"config", "b", "3"}, "&a=1&b=3"},
      {"a value with =", "", {"config", "url", "a=b=c"}, "&url=a=b=c"},
      {"keyless pieces are dropped", "junk&=x&a=1", {"config", "a", "2"}, "&a=2"},
      {"an empty file", "", {"config", "a", "1"}, "&a=1"},
      {"bytes stay as given", "&n=\xE4", {"config", "n", "\xF6 %26"}, "&n=\xF6 %26"},
  };
  // A new folder for each case keeps one case's entries out of the next.
  for (const Case& c : cases) {
    Folder folder;
    folder.Write("config.dat", c.before);
    const Result r = folder.Run(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.name << r.err;
    EXPECT_EQ(folder.Read("config.dat"), c.after) << c.name;
  }
}

// The second run has to read url back in order to write it again; a value cut at its second "="
// would leave "&url=a&other=1".
TEST(Settings, AValueWithEqualsReadsBackWhole) {
  Folder folder;
  ASSERT_EQ(folder.Run({"config", "url", "a=b"}).exit_code, 0);
  ASSERT_EQ(folder.Run({"config", "other", "1"}).exit_code, 0);
  EXPECT_EQ(folder.Read("config.dat"), "&url=a=b&other=1");
}

TEST(Settings, TheHundredthKeyFitsAndTheHundredAndFirstIsRefused) {
  Folder folder;
  folder.Write("config.dat", Numbered(99));
  ASSERT_EQ(folder.Run({"config", "k100", "v100"}).exit_code, 0);
  EXPECT_EQ(folder.Read("config.dat"), Numbered(100));
  // Replacing adds no entry, so it must still work with 100 keys stored. The first and the last
  // key are tried, and k1 gets its old value back so that the file equals Numbered(100) again.
  ASSERT_EQ(folder.Run({"config", "k1", "changed"}).exit_code, 0);  // every one is found again
  ASSERT_EQ(folder.Run({"config", "k100", "v100"}).exit_code, 0);
  ASSERT_EQ(folder.Run({"config", "k1", "v1"}).exit_code, 0);
  EXPECT_EQ(folder.Read("config.dat"), Numbered(100));

  const Result r = folder.Run({"config", "k101", "v101"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Zu viele Einstellungen in config.dat."));
  EXPECT_EQ(folder.Read("config.dat"), Numbered(100));
}

// k1 is already there, so the change itself would add nothing: the 120 entries found in the file
// cause the refusal. Rewriting only the first 100 would lose k101 to k120.
TEST(Settings, AFileOfMoreThanOneHundredEntriesIsNeverCut) {
  Folder folder;
  folder.Write("config.dat", Numbered(120));
  const Result r = folder.Run({"config", "k1", "x"});
  EXPECT_EQ(r.err, Report("Zu viele Einstellungen in config.dat."));
  EXPECT_EQ(folder.Read("config.dat"), Numbered(120));
}

// A key may not hold "=", though a value may: "&a=b=v" would read back as key a with the value
// "b=v". The folder starts empty, so an empty listing afterwards shows that nothing was created.
TEST(Settings, TextThatWouldNotReadBackIsRefusedBeforeAnyFileIsTouched) {
  struct Case {
    std::string key;
    std::string value;
    std::string named;
  };
  const Case cases[] = {
      {"a=b", "v", "a=b"},     {"a&b", "v", "a&b"},     {"a\rb", "v", "a\rb"},
      {"a\x1A", "v", "a\x1A"}, {"k", "x&y=1", "x&y=1"}, {"k", "x\ry", "x\ry"},
      {"k", "x\x1A", "x\x1A"}, {"a&b", "x&y", "a&b"},  // the key is named when both are refused
  };
  for (const Case& c : cases) {
    Folder folder;
    const Result r = folder.Run({"config", c.key, c.value});
    EXPECT_EQ(r.exit_code, 1) << c.named;
    EXPECT_EQ(r.err, Report("'" + c.named + "' enthält ein ungültiges Zeichen.")) << c.named;
    EXPECT_TRUE(folder.Names().empty()) << c.named;
  }
}

// A name that exists but cannot be read as a file must end in a report, not be treated like a
// missing config.dat, which a run simply creates.
TEST(Settings, ADirectoryNamedConfigDatIsRefused) {
  Folder folder;
  std::filesystem::create_directory(folder.path() / "config.dat");
  const Result r = folder.Run({"config", "a", "1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Dateizugriff verweigert."));
}

}  // namespace
}  // namespace e2e
