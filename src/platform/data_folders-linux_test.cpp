// Where a game's tables are kept when its folder cannot be written, and when
// a folder counts as one that cannot be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "platform/temp_name.h"
#include "platform/web_platform.h"
#include "support/env_setting.h"
#include "support/read_only_folder.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.number();
  }
  return 0;
}

TEST(KeptFolderPath, UnderTheDataHomeNamedForTheGamesPath) {
  constexpr const char* kHash = "e169fc62cfe7699be9a9b6633d4f09aa6bbe73ac487ab0a359aafc941d0cb2b2";  // of "/games/a"
  {
    const EnvSetting data("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(KeptFolderPath("/games/a"), std::string("/data/home/scores-web/") + kHash);
  }
  {
    // A relative data home is no data home (XDG): the home's is used.
    const EnvSetting data("XDG_DATA_HOME", "relative");
    const EnvSetting home("HOME", "/home/anna");
    EXPECT_EQ(KeptFolderPath("/games/a"), std::string("/home/anna/.local/share/scores-web/") + kHash);
  }
  const EnvSetting data("XDG_DATA_HOME", nullptr);
  const EnvSetting home("HOME", "/home/anna");
  EXPECT_NE(KeptFolderPath("/games/b"), KeptFolderPath("/games/a"));
}

class KeptFolder : public testing::Test {
 protected:
  ScratchFolder scratch_{"scores-kept"};
  fs::path data_ = scratch_.path() / "data" / "share";
  fs::path kept_ = data_ / "scores-web" / "0123abcd";
};

TEST_F(KeptFolder, IsMadeOnFirstUseForTheUserAlone) {
  EXPECT_FALSE(OpenKeptFolder(kept_.string()));
  const Folder made = MakeKeptFolder(kept_.string(), "/games/one");
  for (const fs::path& folder : {kept_, kept_.parent_path(), data_}) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
  LockedFile(made, "t.txt").Replace("&n1=&p1=0&d1=\r\n");
  EXPECT_TRUE(fs::exists(kept_ / "t.txt"));
  ASSERT_TRUE(OpenKeptFolder(kept_.string()));
  MakeKeptFolder(kept_.string(), "/games/other");  // once more: it is there, and still names its game
  // It names its game, in a file no command can make, overwrite or read.
  std::ifstream note(kept_ / std::string(kKeptForName));
  std::string named;
  std::getline(note, named);
  EXPECT_EQ(named, "/games/one");
  for (const char* name : {".scores-game.tmp", ".SCORES-GAME.TMP", "./.scores-game.tmp"}) {
    EXPECT_EQ(ErrorOf([&] { LockedFile(made, name).Replace("x"); }), kInvalidName) << name;
  }
}

TEST_F(KeptFolder, IsRefusedWhereALinkOrAnotherUsersFolderStandsThere) {
  const fs::path elsewhere = scratch_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(data_);
  fs::create_directory_symlink(elsewhere, data_ / "scores-web");
  EXPECT_EQ(ErrorOf([&] { MakeKeptFolder(kept_.string(), "/games/one"); }), 5);
  EXPECT_EQ(ErrorOf([&] { OpenKeptFolder(kept_.string()); }), 5);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  fs::remove(data_ / "scores-web");
  // Another user's folders: root makes them; an ordinary user, who cannot
  // give a folder away, meets root's own (/usr/share: "usr" and "share").
  fs::path others = "/usr/share";
  if (::geteuid() == 0) {
    fs::create_directories(kept_);
    ASSERT_EQ(::chown(kept_.c_str(), 65534, 65534), 0);
    others = kept_;
  }
  ASSERT_TRUE(fs::is_directory(others));
  EXPECT_EQ(ErrorOf([&] { MakeKeptFolder(others.string(), "/games/one"); }), 5) << others;
  EXPECT_EQ(ErrorOf([&] { OpenKeptFolder(others.string()); }), 5) << others;
}

TEST_F(KeptFolder, MakesTheFoldersOfATableNameInsideItOnly) {
  const Folder kept = MakeKeptFolder(kept_.string(), "/games/one");
  MakeFoldersFor(kept, "a\\b/t.txt");
  EXPECT_TRUE(fs::is_directory(kept_ / "a" / "b"));
  EXPECT_EQ(ErrorOf([&] { MakeFoldersFor(kept, "../x/t.txt"); }), 5);
  EXPECT_EQ(ErrorOf([&] { MakeFoldersFor(kept, "/tmp/x/t.txt"); }), 5);
  const fs::path outside = scratch_.path() / "outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, kept_ / "out");
  EXPECT_EQ(ErrorOf([&] { MakeFoldersFor(kept, "out/x/t.txt"); }), 5);
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST(CanWrite, AFolderThatTakesNothingAndATableThatCannotBeWritten) {
  const ScratchFolder scratch("scores-can-write");
  const fs::path game = scratch.path() / "game";
  fs::create_directories(game / "sub");
  std::ofstream(game / "t.txt") << "&n1=&p1=0&d1=\r\n";
  const Folder folder = Folder::Confined(game.string());
  for (const char* name : {"t.txt", "new.txt", "sub/new.txt", "missing/new.txt", "../elsewhere.txt"}) {
    EXPECT_TRUE(CanWrite(folder, name)) << name;
  }
  {
    const ReadOnlyFolder read_only(game);
    ASSERT_EQ(read_only.failure(), "");
    const Folder held = Folder::Confined(game.string());
    for (const char* name : {"t.txt", "new.txt", "missing/new.txt"}) EXPECT_FALSE(CanWrite(held, name)) << name;
    // Refused anyway: the command says so, as it would anywhere.
    EXPECT_TRUE(CanWrite(held, "../elsewhere.txt"));
  }
  EXPECT_TRUE(CanWrite(folder, "new.txt"));
  // The shared score file: a table the user may write in a folder that takes
  // no new file is rewritten in place. (Root may write any file the modes
  // forbid, so this case is one for another user.)
  if (::geteuid() != 0) {
    fs::permissions(game, fs::perms(0555));
    EXPECT_TRUE(CanWrite(folder, "t.txt"));
    EXPECT_FALSE(CanWrite(folder, "new.txt"));
    fs::permissions(game, fs::perms(0755));
  }
}

}  // namespace
}  // namespace scores::platform
