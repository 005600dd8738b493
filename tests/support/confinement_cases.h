#pragma once

// The names a confined folder takes and refuses, for every system's tests:
// "\" and "/" both separate folders, and no name leads out of the folder.
// Each system's tests add their own rows (links, absolute paths of theirs).

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "platform/platform.h"
#include "support/error_of.h"

namespace scores {

struct ConfinementCase {
  const char* name;
  int number;         // 0 where it is written
  const char* lands;  // where, below the confined folder
};

inline constexpr ConfinementCase kConfinementCases[] = {
    {"t.txt", 0, "t.txt"},     {"sub\\a.txt", 0, "sub/a.txt"},  {"sub/b.txt", 0, "sub/b.txt"}, {"../x.txt", 5, nullptr},
    {"..\\x.txt", 5, nullptr}, {"sub/../../x.txt", 5, nullptr}, {"/x.txt", 5, nullptr},        {"\\x.txt", 5, nullptr},
};

// Writes "x" to each name in the confined folder at root (which has a
// folder "sub") and checks the error and where it landed.
inline void ExpectConfined(const platform::Folder& confined, const std::filesystem::path& root,
                           std::span<const ConfinementCase> cases) {
  for (const ConfinementCase& c : cases) {
    EXPECT_EQ(ErrorNumberOf([&] { platform::LockedFile(confined, c.name).Replace("x"); }), c.number) << c.name;
    if (c.lands != nullptr) {
      EXPECT_TRUE(std::filesystem::exists(root / c.lands)) << c.name;
    }
  }
}

}  // namespace scores
