// A confined folder keeps every file a run names inside it, whatever the
// links in the folder say; a plain folder follows them as the system would.
// (The names themselves: confined_folder_test.cpp.)

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "platform/platform.h"
#include "support/confinement_cases.h"
#include "support/error_of.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

class ConfinedFolderLinks : public testing::Test {
 protected:
  void SetUp() override {
    movie_ = root_ / "movie";
    fs::create_directories(movie_ / "sub");
    fs::create_directory(root_ / "outside");
    fs::create_directory_symlink("../outside", movie_ / "out");
    fs::create_directory_symlink(root_ / "outside", movie_ / "absolute");
    fs::create_directory_symlink("sub", movie_ / "in");
    fs::create_directory_symlink("../sub", movie_ / "sub" / "up");
  }

  // The error number of writing "x" to the name, 0 where it was written.
  int Write(const Folder& folder, const std::string& name) const {
    return ErrorNumberOf([&] { LockedFile(folder, name).Replace("x"); });
  }

  ScratchFolder scratch_{"scores-confined"};
  fs::path root_ = scratch_.path();
  fs::path movie_;
};

TEST_F(ConfinedFolderLinks, KeepsEveryNameInside) {
  const Folder confined = Folder::Confined(movie_.string());
  ExpectConfined(confined, movie_, kConfinementCases);
  const ConfinementCase links[] = {
      {"sub/../c.txt", 0, "c.txt"}, {"in/d.txt", 0, "sub/d.txt"}, {"sub/up/e.txt", 0, "sub/e.txt"},  // links inside
      {"/tmp/x.txt", 5, nullptr},   {"out/x.txt", 5, nullptr},    {"absolute/x.txt", 5, nullptr},
  };
  ExpectConfined(confined, movie_, links);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  EXPECT_FALSE(fs::exists(root_ / "x.txt"));
}

// A plain folder follows the names and links, in and out, as before.
TEST_F(ConfinedFolderLinks, APlainFolderFollowsTheNames) {
  const Folder plain = Folder::At(movie_.string());
  EXPECT_EQ(Write(plain, "../x.txt"), 0);
  EXPECT_EQ(Write(plain, "out/y.txt"), 0);
  EXPECT_TRUE(fs::exists(root_ / "x.txt"));
  EXPECT_TRUE(fs::exists(root_ / "outside/y.txt"));
}

}  // namespace
}  // namespace scores::platform
