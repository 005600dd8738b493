/*
 * Runs a table of paths and separators through ProgramTitle and compares each caption, printing
 * the path on a mismatch.
 */
#include "common/program_title.h"

#include <gtest/gtest.h>

namespace scores {
namespace {

TEST(ProgramTitle, KeepsTheFirstCharacterAndLowersTheRest) {
  struct Case {
    const char* path;
    const char* separators;
    const char* title;
  };
  // HighScore.v2.exe is cut at its first dot, not its last; .hidden begins with its dot, so
  // nothing is left.
  const Case cases[] = {
      {"SCORES.EXE", "\\/", "Scores"},
      {"C:\\Spiele\\scores.exe", "\\/", "scores"},
      {"C:\\Spiele\\HighScore.v2.exe", "\\/", "Highscore"},
      {"/usr/bin/scores", "/", "scores"},
      {"./SCORES", "/", "Scores"},
      {"sCORES", "/", "scores"},
      {"", "/", ""},
      {"dir/.hidden", "/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramTitle(c.path, c.separators), c.title) << c.path;
}

}  // namespace
}  // namespace scores
