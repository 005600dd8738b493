// A folder that finds names as Windows does: a movie made on Windows asks for
// "hiscore.txt" where the copy of its disc holds "HISCORE.TXT".

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/error.h"
#include "common/name_case.h"
#include "platform/platform.h"
#include "platform/posix_layer.h"
#include "support/error_of.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // path below the folder -> content

class AnyCase : public testing::Test {
 protected:
  void SetUp() override { saved_ = Calls(); }
  void TearDown() override { Calls() = saved_; }

  // Each file with its own content ("SUB/" makes only a folder).
  void Make(const std::vector<std::string>& paths) const {
    for (const std::string& path : paths) {
      if (path.ends_with('/')) {
        fs::create_directories(game_ / path);
        continue;
      }
      fs::create_directories((game_ / path).parent_path());
      std::ofstream(game_ / path, std::ios::binary) << path;
    }
  }
  // Every plain file below the folder with its content.
  Files Contents() const {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(game_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      files[fs::relative(entry.path(), game_).string()] = content.str();
    }
    return files;
  }
  Folder Game(Folder::NameCase names = Folder::NameCase::kAsWindows) const {
    return Folder::Confined(game_.string(), names);
  }

  ScratchFolder scratch_{"scores-any-case"};
  fs::path game_ = scratch_.path() / "game";
  PosixCalls saved_{};
};

// A command's replace lands in the file the name means, under that file's
// spelling; what it cannot tell apart is refused and changes nothing.
TEST_F(AnyCase, ACommandWritesTheFileTheNameMeans) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string name;
    std::string written;                  // the file that holds "new" afterwards; empty: refused
    std::vector<std::string> clash = {};  // the entries a refusal names
  };
  const Case cases[] = {
      {"spelled as it is", {"hiscore.txt", "HISCORE.TXT"}, "hiscore.txt", "hiscore.txt"},
      {"only in another case", {"HISCORE.TXT"}, "hiscore.txt", "HISCORE.TXT"},
      {"two in other cases, none as spelled",
       {"HiScore.txt", "HISCORE.TXT"},
       "hiscore.txt",
       "",
       {"HISCORE.TXT", "HiScore.txt"}},
      {"two in other cases and one as spelled",
       {"hiscore.txt", "HISCORE.TXT", "HiScore.txt"},
       "HiScore.txt",
       "HiScore.txt"},
      {"a folder in another case", {"SUB/HISCORE.TXT"}, "sub/hiscore.txt", "SUB/HISCORE.TXT"},
      {"Windows' separator", {"SUB/HISCORE.TXT"}, "Sub\\HiScore.TXT", "SUB/HISCORE.TXT"},
      {"a new file in a folder of another case", {"SUB/"}, "sub/neu.txt", "SUB/neu.txt"},
      {"a new file keeps the movie's spelling", {"other.txt"}, "Neu.TXT", "Neu.TXT"},
      {"two folders in other cases", {"Sub/a.txt", "SUB/a.txt"}, "sub/a.txt", "", {"SUB", "Sub"}},
      {"letters beyond ASCII", {"ÄRGER.TXT"}, "ärger.txt", "ÄRGER.TXT"},
      {"only full folding would match", {"STRASSE.TXT"}, "straße.txt", "straße.txt"},
      {"an entry that is no UTF-8: its ASCII letters", {"HISCORE\xE4.TXT"}, "hiscore\xE4.txt", "HISCORE\xE4.TXT"},
      {"an entry that is no UTF-8: no other letter", {"\xC4RGER.TXT"}, "ärger.txt", "ärger.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game_);
    fs::create_directory(game_);
    Make(c.files);
    Files expected = Contents();
    try {
      LockedFile(Game(), c.name).Replace("new");
      EXPECT_FALSE(c.written.empty()) << "nothing should have been written";
      expected[c.written] = "new";
    } catch (const UnclearName& error) {
      EXPECT_TRUE(c.written.empty());
      EXPECT_EQ(error.number(), kAccessDenied);
      EXPECT_EQ(error.entries(), c.clash);
    }
    EXPECT_EQ(Contents(), expected);
  }
}

// The exact rule of the command-line program and of a plain confined folder
// (saves, Ruffle's files) stays: another case is another file.
TEST_F(AnyCase, OtherFoldersKeepExactNames) {
  Make({"HISCORE.TXT"});
  LockedFile(Game(Folder::NameCase::kExact), "hiscore.txt").Replace("confined");
  LockedFile(Folder::At(game_.string()), "Hiscore.txt").Replace("plain");
  EXPECT_EQ(Contents(), (Files{{"HISCORE.TXT", "HISCORE.TXT"}, {"hiscore.txt", "confined"}, {"Hiscore.txt", "plain"}}));
}

// An entry found by its case passes every check a name spelled so passes.
TEST_F(AnyCase, AnEntryFoundByItsCaseIsKeptInsideAsAnyOther) {
  Make({"sub/"});
  fs::create_directory(scratch_.path() / "outside");
  fs::create_directory_symlink("../outside", game_ / "OUT");
  fs::create_directory_symlink("/", game_ / "ROOT");
  ::mkfifo((game_ / "PIPE.TXT").c_str(), 0600);
  for (const char* name : {"out/x.txt", "root/tmp/x.txt", "pipe.txt", "SUB/../../x.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorNumberOf([&] { LockedFile(Game(), name).ReadInParts([](std::string_view) { return true; }); }),
              kAccessDenied);
  }
  EXPECT_TRUE(fs::is_empty(scratch_.path() / "outside"));
}

TEST_F(AnyCase, AFolderTooLargeToSearchIsRefusedUnlessTheNameIsSpelledAsItIs) {
  fs::create_directory(game_);
  for (std::size_t i = 0; i <= kMostEntriesSearched; ++i) std::ofstream(game_ / ("f" + std::to_string(i)));
  const std::optional<Error> error = ErrorOf([&] { LockedFile(Game(), "hiscore.txt").Replace("new"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), kAccessDenied);
  EXPECT_FALSE(fs::exists(game_ / "hiscore.txt"));
  LockedFile(Game(), "f7").Replace("new");
  fs::remove(game_ / "f0");  // at the bound now: searched
  LockedFile(Game(), "F8").Replace("new");
  EXPECT_FALSE(fs::exists(game_ / "F8"));
  EXPECT_EQ(fs::file_size(game_ / "f8"), 3u);
}

// A folder that may be passed through but not read (a home of mode 0711) is
// not searched: a name spelled as it is still leads through it. Root reads
// any folder, so for root it is searched as any other.
TEST_F(AnyCase, AFolderThatMayOnlyBePassedTakesNamesAsSpelled) {
  Make({"HOME/GAME/HISCORE.TXT"});
  fs::permissions(game_ / "HOME", fs::perms::owner_exec);
  LockedFile(Game(), "HOME/GAME/hiscore.txt").Replace("new");  // GAME may be read
  const int other_case = ErrorNumberOf([&] { LockedFile(Game(), "HOME/game/HISCORE.TXT").Replace("again"); });
  fs::permissions(game_ / "HOME", fs::perms::owner_all);
  EXPECT_EQ(Contents(), (Files{{"HOME/GAME/HISCORE.TXT", ::geteuid() == 0 ? "again" : "new"}}));
  EXPECT_EQ(other_case, ::geteuid() == 0 ? 0 : kFileNotFound);
}

// A file made under another spelling while a run waited for the lock is the
// one the run then writes.
TEST_F(AnyCase, AFileMadeWhileWaitingForTheLockIsFound) {
  fs::create_directory(game_);
  Calls().flock = [](int fd, int operation) {
    const int made = ::openat(fd, "HISCORE.TXT", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made >= 0) ::close(made);
    return ::flock(fd, operation);
  };
  LockedFile(Game(), "hiscore.txt").Replace("new");
  Calls() = saved_;
  EXPECT_EQ(Contents(), (Files{{"HISCORE.TXT", "new"}}));
}

}  // namespace
}  // namespace scores::platform
