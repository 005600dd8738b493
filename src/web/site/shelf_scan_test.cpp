// Which games a shelf lists, and under which names.

#include "web/site/shelf_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/env_setting.h"
#include "support/root.h"
#include "support/scratch_folder.h"
#include "web/rules/page.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Projector(const std::string& movie) {
  std::string length(4, '\0');
  for (int i = 0; i < 4; ++i) length[i] = static_cast<char>((movie.size() >> (8 * i)) & 0xFF);
  return "MZ" + std::string(300, 's') + movie + std::string("\x56\x34\x12\xFA", 4) + length;
}

TEST(ScanShelf, EveryMovieAndProjectorBelowOnceEachLinksFollowedNoLoops) {
  const ScratchFolder scratch("scores-shelf");
  const fs::path shelf = scratch.path() / "shelf";
  const fs::path other = scratch.path() / "other";
  Write(shelf / "a" / "one.swf", "FWS\x05 one");
  Write(shelf / "b" / "c" / "Two.SWF", "CWS\x0A two");
  Write(shelf / "p" / "three.exe", Projector("FWS\x06 three"));
  Write(other / "four.swf", "FWS\x07 four");
  fs::create_directory_symlink(other, shelf / "link");
  fs::create_directory_symlink(shelf, shelf / "b" / "loop");
  fs::create_symlink(shelf / "a" / "one.swf", shelf / "same.swf");
  // No games: another file, a page named as a movie, a program without one.
  Write(shelf / "notes.txt", "FWS\x05 not by its name");
  Write(shelf / "page.swf", "<html>");
  Write(shelf / "setup.exe", "MZ" + std::string(300, 's'));
  Write(shelf / "short.exe", Projector("FW"));
  // Deeper than a shelf is looked through.
  fs::path deep = shelf;
  for (int i = 0; i <= kShelfDepth; ++i) deep /= "d";
  Write(deep / "deep.swf", "FWS\x05 deep");

  std::vector<std::string> listed;
  const ShelfScan scan = ScanShelf(shelf.string());
  for (const ShelfGame& game : scan.games) {
    listed.push_back(game.name + " " + std::to_string(game.version) + (game.projector ? " projector" : "") + " " +
                     fs::relative(game.file, scratch.path()).string());
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "a/one.swf 5 shelf/a/one.swf",
                        "b/c/Two.SWF 10 shelf/b/c/Two.SWF",
                        "link/four.swf 7 other/four.swf",
                        "p/three.exe 6 projector shelf/p/three.exe",
                    }));
  EXPECT_EQ(scan.unreadable, std::vector<std::string>{});
  EXPECT_FALSE(scan.cut_short);
}

// What could not be looked into is named, not passed over in silence.
TEST(ScanShelf, AFolderThatIsNoneOrMissingIsNamed) {
  const ScratchFolder scratch("scores-shelf");
  const ShelfScan missing = ScanShelf((scratch.path() / "missing").string());
  EXPECT_TRUE(missing.games.empty());
  EXPECT_EQ(missing.unreadable, std::vector<std::string>{"."});
  Write(scratch.path() / "file.swf", "FWS\x05");
  EXPECT_EQ(ScanShelf((scratch.path() / "file.swf").string()).unreadable, std::vector<std::string>{"."});
  // A folder this user may not read (root reads any).
  Write(scratch.path() / "shelf" / "closed" / "game.swf", "FWS\x05");
  Write(scratch.path() / "shelf" / "open" / "game.swf", "FWS\x05");
  fs::permissions(scratch.path() / "shelf" / "closed", fs::perms::none);
  const ShelfScan scan = ScanShelf((scratch.path() / "shelf").string());
  fs::permissions(scratch.path() / "shelf" / "closed", fs::perms::owner_all);
  EXPECT_EQ(scan.games.size(), RunningAsRoot() ? 2u : 1u);
  EXPECT_EQ(scan.unreadable, RunningAsRoot() ? std::vector<std::string>{} : std::vector<std::string>{"closed"});
}

// A link to the kernel's own file systems leads nowhere: other processes'
// files under /proc are never listed, and the scan does not wander there.
TEST(ScanShelf, NeverEntersAPseudoFileSystem) {
  const ScratchFolder scratch("scores-shelf");
  Write(scratch.path() / "game.swf", "FWS\x05");
  for (const auto& [target, name] : {std::pair{"/proc", "proc"}, std::pair{"/sys", "sys"},
                                     std::pair{"/proc/self/fd", "fd"}, std::pair{"/sys/kernel", "kernel"}}) {
    fs::create_directory_symlink(target, scratch.path() / name);
  }
  const ShelfScan scan = ScanShelf(scratch.path().string());
  ASSERT_EQ(scan.games.size(), 1u);
  EXPECT_EQ(scan.games[0].name, "game.swf");
  EXPECT_EQ(scan.unreadable, std::vector<std::string>{});
  EXPECT_FALSE(scan.cut_short);
}

// A tree far larger than any shelf of games is looked through no further
// than the bound, and the list says so.
TEST(ScanShelf, StopsAtItsBoundOfEntries) {
  const ScratchFolder scratch("scores-shelf");
  constexpr std::size_t kMost = 100;
  Write(scratch.path() / "game.swf", "FWS\x05");
  Write(scratch.path() / "z" / "deep" / "game.swf", "FWS\x05");
  fs::create_directory(scratch.path() / "b");
  for (std::size_t i = 0; i < kMost; ++i) std::ofstream(scratch.path() / "b" / std::to_string(i));
  const ShelfScan scan = ScanShelf(scratch.path().string(), kMost);
  EXPECT_TRUE(scan.cut_short);
  // The nearer folders first: the game beside the large folder is listed,
  // the one below a folder beside it is not.
  ASSERT_EQ(scan.games.size(), 1u);
  EXPECT_EQ(scan.games[0].name, "game.swf");
  EXPECT_FALSE(ScanShelf(scratch.path().string(), 2 * kMost).cut_short);
}

// A shelf of the home: the games in folders of their own play; a movie
// right in the home is listed, with why it cannot be played.
TEST(ScanShelf, ListsAGameInTheHomeAsRefused) {
  const ScratchFolder scratch("scores-shelf");
  const fs::path home = fs::canonical(scratch.path());
  Write(home / "download.swf", "FWS\x05 in the home");
  Write(home / "Spiele" / "Pacman" / "pacman.swf", "FWS\x05 in a folder of its own");
  const EnvSetting at_home("HOME", home.string().c_str());
  std::vector<std::string> listed;
  for (const ShelfGame& game : ScanShelf(home.string()).games) listed.push_back(game.name + ": " + game.refused);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"download.swf: " + std::string(kNoGameFolder), "Spiele/Pacman/pacman.swf: "}));
}

// A movie in a folder below a projector's is the projector's data, no game
// of its own; a movie beside a projector, or above it, is one.
TEST(ScanShelf, AMovieBelowAProjectorIsItsData) {
  const ScratchFolder scratch("scores-shelf");
  const fs::path shelf = scratch.path() / "shelf";
  Write(shelf / "CD" / "START.EXE", Projector("FWS\x06 the CD"));
  Write(shelf / "CD" / "daten" / "intro.swf", "FWS\x06 its intro");
  Write(shelf / "CD" / "daten" / "mehr" / "abspann.swf", "FWS\x06 its end");
  Write(shelf / "CD" / "beiwerk.swf", "FWS\x06 beside");
  Write(shelf / "oben.swf", "FWS\x06 above");
  std::vector<std::string> listed;
  for (const ShelfGame& game : ScanShelf(shelf.string()).games) listed.push_back(game.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"CD/beiwerk.swf", "CD/START.EXE", "oben.swf"}));
}

}  // namespace
}  // namespace scores::web
