// The names a confined folder takes and refuses, on both systems: "\" and
// "/" both separate folders, and no name leads out of the folder. (Links
// that lead out are refused too; find_place-posix_test.cpp has them.)

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "platform/platform.h"
#include "support/error_of.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

TEST(ConfinedFolder, TakesNamesInsideAndRefusesEveryWayOut) {
  const ScratchFolder scratch("scores-confined");
  const fs::path& root = scratch.path();
  const fs::path movie = root / "movie";
  fs::create_directories(movie / "sub");
  const Folder confined = Folder::Confined(movie.string());
  struct Case {
    const char* name;
    int number;         // 0 where it is written
    const char* lands;  // where, below the movie's folder
  };
  const Case cases[] = {
      {"t.txt", 0, "t.txt"},    {"sub\\a.txt", 0, "sub/a.txt"}, {"sub/b.txt", 0, "sub/b.txt"},
      {"../x.txt", 5, nullptr}, {"..\\x.txt", 5, nullptr},      {"sub/../../x.txt", 5, nullptr},
      {"/x.txt", 5, nullptr},   {"\\x.txt", 5, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorNumberOf([&] { LockedFile(confined, c.name).Replace("x"); }), c.number) << c.name;
    if (c.lands != nullptr) {
      EXPECT_TRUE(fs::exists(movie / c.lands)) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(root / "x.txt"));
}

}  // namespace
}  // namespace scores::platform
