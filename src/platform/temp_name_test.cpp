/*
 * Checks that generated names are distinct and accepted, and that near misses are refused.
 */
#include "platform/temp_name.h"

#include <gtest/gtest.h>

#include <set>

namespace scores {
namespace {

TEST(TempFileName, GivesShortDistinctNamesThatAreRecognised) {
  // With a fixed seed every run sees the same thousand names, so the count below cannot fail by
  // chance.
  std::uint64_t state = 42;
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = TempFileName(state);
    // 8 for the prefix, 6 random, 4 for the suffix.
    EXPECT_EQ(name.size(), 18u) << name;
    EXPECT_TRUE(IsTempFileName(name)) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
}

TEST(IsTempFileName, LeavesOtherFilesAlone) {
  for (const char* name : {".scores-other.txt", ".scores-abc12.tmp", "scores-abc123.tmp", ".scores-abc1234.tmp",
                           "t.txt", "config.dat", ".scores-abc123.tmpx"}) {
    EXPECT_FALSE(IsTempFileName(name)) << name;
  }
  EXPECT_TRUE(IsTempFileName(".scores-abc123.tmp"));
}

}  // namespace
}  // namespace scores
