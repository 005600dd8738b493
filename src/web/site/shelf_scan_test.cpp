// Which games a shelf lists, and under which names.

#include "web/site/shelf_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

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
  Write(shelf / "three.exe", Projector("FWS\x06 three"));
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
  for (const ShelfGame& game : ScanShelf(shelf.string())) {
    listed.push_back(game.name + " " + std::to_string(game.version) + (game.projector ? " projector" : "") + " " +
                     fs::relative(game.file, scratch.path()).string());
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "a/one.swf 5 shelf/a/one.swf",
                        "b/c/Two.SWF 10 shelf/b/c/Two.SWF",
                        "link/four.swf 7 other/four.swf",
                        "three.exe 6 projector shelf/three.exe",
                    }));
}

TEST(ScanShelf, AFolderThatIsNoneOrMissingListsNothing) {
  const ScratchFolder scratch("scores-shelf");
  EXPECT_TRUE(ScanShelf((scratch.path() / "missing").string()).empty());
  Write(scratch.path() / "file.swf", "FWS\x05");
  EXPECT_TRUE(ScanShelf((scratch.path() / "file.swf").string()).empty());
}

}  // namespace
}  // namespace scores::web
