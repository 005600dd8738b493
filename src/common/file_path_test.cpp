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

}  // namespace
}  // namespace scores
