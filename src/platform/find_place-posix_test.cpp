// A confined folder keeps every file a run names inside it, whatever the
// links in the folder say; a plain folder follows them as the system would.
// (The names themselves: confined_folder_test.cpp.)

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "platform/platform.h"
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
  struct Case {
    const char* name;
    int number;         // 0 where it is written
    const char* lands;  // where, below the movie's folder
  };
  const Case cases[] = {
      {"t.txt", 0, "t.txt"},          {"sub\\a.txt", 0, "sub/a.txt"},   {"sub/../b.txt", 0, "b.txt"},
      {"in/c.txt", 0, "sub/c.txt"},   {"sub/up/d.txt", 0, "sub/d.txt"},  // a link that stays inside
      {"../x.txt", 5, nullptr},       {"..\\x.txt", 5, nullptr},        {"sub/../../x.txt", 5, nullptr},
      {"/tmp/x.txt", 5, nullptr},     {"\\x.txt", 5, nullptr},          {"out/x.txt", 5, nullptr},
      {"absolute/x.txt", 5, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write(confined, c.name), c.number) << c.name;
    if (c.lands != nullptr) {
      EXPECT_TRUE(fs::exists(movie_ / c.lands)) << c.name;
    }
  }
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
