#include "common/file_path.h"

#include <gtest/gtest.h>

namespace scores {
namespace {

TEST(JoinPath, PutsExactlyOneSeparatorBetween) {
  struct Case {
    const char* directory;
    const char* name;
    char separator;
    const char* path;
  };
  const Case cases[] = {
      {"/home/a", "t.txt", '/', "/home/a/t.txt"},
      {"/home/a", "/t.txt", '/', "/home/a/t.txt"},
      {"/", "t.txt", '/', "/t.txt"},
      {"/", "/t.txt", '/', "/t.txt"},
      {"/home/a", "", '/', "/home/a/"},  // names the directory itself
      {"/", "", '/', "/"},
      {"C:\\Spiele", "t.txt", '\\', "C:\\Spiele\\t.txt"},
      {"C:\\", "\\t.txt", '\\', "C:\\t.txt"},
      {"C:\\Spiele", "\\t.txt", '\\', "C:\\Spiele\\t.txt"},
      {"C:\\Spiele", "sub\\t.txt", '\\', "C:\\Spiele\\sub\\t.txt"},
      {"/home/a", "//t.txt", '/', "/home/a//t.txt"},  // only one separator is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.directory, c.name, c.separator), c.path) << c.directory << " + " << c.name;
  }
}

// Joined as wide characters, a name whose code-page bytes end in 0x5C (表 is
// 95 5C in code page 932) is no separator.
TEST(JoinPath, JoinsWideTextByCharacters) {
  EXPECT_EQ(JoinPath<wchar_t>(L"C:\\\x8868", L"t.txt", L'\\'), L"C:\\\x8868\\t.txt");
  EXPECT_EQ(JoinPath<wchar_t>(L"C:\\", L"\\\x8868", L'\\'), L"C:\\\x8868");
}

}  // namespace
}  // namespace scores
