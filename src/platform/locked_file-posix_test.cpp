#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/posix_layer.h"
#include "support/error_of.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

// The whole content of the file, read in parts.
std::string Whole(const LockedFile& file) {
  std::string content;
  file.ReadInParts([&content](std::string_view part) {
    content += part;
    return true;
  });
  return content;
}

class PosixFiles : public testing::Test {
 protected:
  void SetUp() override { saved_ = Calls(); }
  void TearDown() override { Calls() = saved_; }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The file of that name in the test's folder.
  LockedFile File(const std::string& name) const { return LockedFile(Folder::At(dir_.string()), name); }
  void Replace(const std::string& name, std::string_view content) const { File(name).Replace(content); }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder scratch_{"scores-files"};
  fs::path dir_ = scratch_.path();
  PosixCalls saved_{};
};

// The injected failures: each makes one step of the rewrite fail.
int fail_after_calls = 0;
int injected_errno = 0;

bool ShouldFail() { return fail_after_calls-- == 0; }

TEST_F(PosixFiles, AFailedStepLeavesTheOldFileWholeAndNoTemporary) {
  struct Case {
    const char* step;
    void (*inject)(PosixCalls&);
    int error;
    int number;
  };
  const Case cases[] = {
      {"create",
       [](PosixCalls& c) {
         c.openat = [](int dir, const char* path, int flags, mode_t mode) {
           if (flags & O_CREAT) {
             errno = injected_errno;
             return -1;
           }
           return ::openat(dir, path, flags, mode);
         };
       },
       EROFS, 5},
      {"owner and group",
       [](PosixCalls& c) {
         c.fchown = [](int, uid_t, gid_t) {
           errno = injected_errno;
           return -1;
         };
       },
       EIO, 1117},
      {"permission bits",
       [](PosixCalls& c) {
         c.fchmod = [](int, mode_t) {
           errno = injected_errno;
           return -1;
         };
       },
       EROFS, 5},
      {"first write",
       [](PosixCalls& c) {
         fail_after_calls = 0;
         c.write = [](int fd, const void* b, size_t n) -> ssize_t {
           if (ShouldFail()) {
             errno = injected_errno;
             return -1;
           }
           return ::write(fd, b, n);
         };
       },
       ENOSPC, 101},
      {"partial write",
       [](PosixCalls& c) {
         fail_after_calls = 1;
         c.write = [](int fd, const void* b, size_t n) -> ssize_t {
           if (ShouldFail()) {
             errno = injected_errno;
             return -1;
           }
           return ::write(fd, b, n < 10 ? n : 10);  // short writes first
         };
       },
       EDQUOT, 101},
      {"write past the file-size limit",
       [](PosixCalls& c) {
         c.write = [](int, const void*, size_t) -> ssize_t {
           errno = injected_errno;
           return -1;
         };
       },
       EFBIG, 223},
      {"flush",
       [](PosixCalls& c) {
         fail_after_calls = 0;
         c.fsync = [](int fd) {
           if (ShouldFail()) {
             errno = injected_errno;
             return -1;
           }
           return ::fsync(fd);
         };
       },
       EIO, 1117},
      {"close",
       [](PosixCalls& c) {
         c.close = [](int fd) {
           ::close(fd);
           errno = injected_errno;
           return -1;
         };
       },
       EIO, 1117},
      {"rename",
       [](PosixCalls& c) {
         c.renameat = [](int, const char*, int, const char*) {
           errno = injected_errno;
           return -1;
         };
       },
       EXDEV, 17},
  };
  for (const Case& c : cases) {
    Write("t.txt", "old content\r\n");
    injected_errno = c.error;
    {
      const LockedFile file = File("t.txt");
      c.inject(Calls());
      EXPECT_EQ(ErrorNumberOf([&] { file.Replace(std::string(100, 'n')); }), c.number) << c.step;
      Calls() = saved_;
    }
    EXPECT_EQ(Read("t.txt"), "old content\r\n") << c.step;
    EXPECT_EQ(Names(), std::vector<std::string>{"t.txt"}) << c.step;
  }
}

// Once the new file is in place, a directory that cannot be flushed changes
// nothing: the command has done its work.
TEST_F(PosixFiles, AFailedDirectoryFlushKeepsTheNewFile) {
  Write("t.txt", "old");
  {
    const LockedFile file = File("t.txt");
    fail_after_calls = 1;  // the temporary file's flush works, the directory's fails
    Calls().fsync = [](int fd) {
      if (ShouldFail()) {
        errno = EIO;
        return -1;
      }
      return ::fsync(fd);
    };
    EXPECT_EQ(ErrorNumberOf([&] { file.Replace("new"); }), 0);
  }
  EXPECT_EQ(Read("t.txt"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"t.txt"});
}

TEST_F(PosixFiles, ANameWhoseStateCannotBeLearntIsNoMissingFile) {
  Calls().fstatat = [](int dir, const char* path, struct stat* st, int flags) {
    if (std::string_view(path) == "t.txt") {
      errno = EACCES;
      return -1;
    }
    return ::fstatat(dir, path, st, flags);
  };
  EXPECT_EQ(ErrorNumberOf([&] { File("t.txt").Exists(); }), 5);
  Calls() = saved_;
  EXPECT_TRUE(Names().empty());
}

TEST_F(PosixFiles, ReplaceKeepsModeAndLinks) {
  Write("real.txt", "old");
  ::chmod(Path("real.txt").c_str(), 06750);  // setuid and setgid are never copied
  fs::create_symlink("real.txt", dir_ / "link.txt");
  Replace("link.txt", "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Read("real.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat(Path("real.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST_F(PosixFiles, ANewFileGetsThePlainCreateMode) {
  const mode_t old_mask = ::umask(027);
  Replace("new.txt", "x");
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat(Path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PosixFiles, ANameOf255BytesWorks) {
  const std::string name(255, 'n');
  Replace(name, "x");
  EXPECT_EQ(Read(name), "x");
}

TEST_F(PosixFiles, RefusesDirectoriesMissingFoldersAndWhatIsNoPlainFile) {
  fs::create_directory(dir_ / "sub");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
  EXPECT_EQ(ErrorNumberOf([&] { Replace("sub", "x"); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { Replace("/", "x"); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { Replace("missing/t.txt", "x"); }), 2);
  EXPECT_EQ(ErrorNumberOf([&] { Whole(File("missing.txt")); }), 2);
  EXPECT_EQ(ErrorNumberOf([&] { Whole(File("sub")); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { Whole(File("fifo")); }), 5);  // returns at once
  EXPECT_EQ(ErrorNumberOf([&] { Whole(LockedFile(Folder::At("/dev"), "zero")); }), 5);
  EXPECT_FALSE(File("sub").Exists());
  EXPECT_TRUE(File("fifo").Exists());
}

TEST_F(PosixFiles, ReadsAFileThatIsLargerThanOneRead) {
  const std::string big(5'000'000, 'b');
  Write("big.txt", big);
  EXPECT_EQ(Whole(File("big.txt")), big);
  Write("empty.txt", "");
  EXPECT_EQ(Whole(File("empty.txt")), "");
}

// read() may be interrupted, return less than asked, or fail part way: the
// content is what the file holds, never bytes that no read filled.
TEST_F(PosixFiles, ReadsWholeThroughInterruptedAndShortReads) {
  const std::string content = "&n1=Anna&p1=5&d1=\r\n&ok=1\r\n";
  Write("t.txt", content);
  // Three bytes a call, and the injected failure at the chosen call.
  Calls().read = [](int fd, void* buffer, size_t size) -> ssize_t {
    if (ShouldFail()) {
      errno = injected_errno;
      return -1;
    }
    return ::read(fd, buffer, size < 3 ? size : 3);
  };
  fail_after_calls = 0;
  injected_errno = EINTR;
  EXPECT_EQ(Whole(File("t.txt")), content);
  fail_after_calls = 2;
  injected_errno = EIO;
  EXPECT_EQ(ErrorNumberOf([&] { Whole(File("t.txt")); }), 1117);
}

TEST_F(PosixFiles, ReadsInPartsUntilTheReaderStops) {
  Write("big.txt", std::string(200'000, 'b'));
  std::size_t taken = 0;
  int parts = 0;
  File("big.txt").ReadInParts([&](std::string_view part) {
    taken += part.size();
    return ++parts < 2;
  });
  EXPECT_EQ(parts, 2);
  EXPECT_LT(taken, 200'000u);
}

TEST_F(PosixFiles, TheLockRemovesOnlyTemporariesOfTheExactShape) {
  for (const char* name : {".scores-abc123.tmp", ".scores-ABC123.tmp", ".scores-abc12.tmp", ".scores-abc1234.tmp",
                           ".scores-ab_123.tmp", ".scores-other.txt", "t.txt"}) {
    Write(name, "x");
  }
  { const LockedFile file = File("t.txt"); }
  EXPECT_EQ(Names(), (std::vector<std::string>{".scores-ABC123.tmp", ".scores-ab_123.tmp", ".scores-abc12.tmp",
                                               ".scores-abc1234.tmp", ".scores-other.txt", "t.txt"}));
}

TEST_F(PosixFiles, ANameOfTheTemporaryShapeIsRefused) {
  EXPECT_EQ(ErrorNumberOf([&] { File(".scores-abc123.tmp"); }), 3);
  fs::create_symlink(".scores-abc123.tmp", dir_ / "link.txt");
  EXPECT_EQ(ErrorNumberOf([&] { File("link.txt"); }), 3);
}

TEST_F(PosixFiles, SeparatorsAndLinksLeadToTheDirectoryThatHoldsTheFile) {
  fs::create_directories(dir_ / "a/b");
  fs::create_symlink("a/b", dir_ / "to_b");
  Replace("a/../to_b/t.txt", "x");
  EXPECT_EQ(Read("a/b/t.txt"), "x");
  fs::create_symlink("loop", dir_ / "loop");
  EXPECT_EQ(ErrorNumberOf([&] { File("loop"); }), 3);
}

// A folder that takes no new file (the shared score file's) is no obstacle:
// the file is rewritten in place, the same file; a full disk while it grows
// leaves the old content whole.
TEST_F(PosixFiles, WhereTheFolderTakesNoNewFileTheFileIsRewrittenInPlace) {
  Write("t.txt", "old content");
  struct stat before;
  ASSERT_EQ(::stat(Path("t.txt").c_str(), &before), 0);
  Calls().openat = [](int dir, const char* path, int flags, mode_t mode) {
    if (flags & O_CREAT) {
      errno = EACCES;
      return -1;
    }
    return ::openat(dir, path, flags, mode);
  };
  Replace("t.txt", "new");
  EXPECT_EQ(Read("t.txt"), "new");
  struct stat after;
  ASSERT_EQ(::stat(Path("t.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ErrorNumberOf([&] { Replace("missing.txt", "x"); }), 5);  // as a plain create

  Calls().fallocate = [](int, off_t, off_t) {
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(ErrorNumberOf([&] { Replace("t.txt", "a longer content"); }), 101);
  Calls() = saved_;
  EXPECT_EQ(Read("t.txt"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"t.txt"});
}

// The run's folder is held, not found again by its path: a rename above it
// and a new folder at the old path while the run walks to its file do not
// move the file.
TEST_F(PosixFiles, TheWorkingFolderIsHeldNotFoundAgainByItsPath) {
  fs::create_directories(dir_ / "home/game");
  const Folder held = Folder::At((dir_ / "home/game").string());
  static fs::path root;
  root = dir_;
  Calls().openat = [](int dir, const char* path, int flags, mode_t mode) {
    if (!fs::exists(root / "moved")) {
      fs::rename(root / "home", root / "moved");
      fs::create_directories(root / "home/game");
    }
    return ::openat(dir, path, flags, mode);
  };
  LockedFile(held, "t.txt").Replace("x");
  Calls() = saved_;
  EXPECT_EQ(Read("moved/game/t.txt"), "x");
  EXPECT_TRUE(fs::is_empty(dir_ / "home/game"));
}

// A link planted at the name while the run waits for the lock leads the run
// to walk again: the file it leads to is replaced, in its own folder, and the
// link stays. Somebody planting links for ever meets error 5.
TEST_F(PosixFiles, ALinkPlantedWhileWaitingForTheLockIsWalkedAgain) {
  fs::create_directory(dir_ / "other");
  Write("other/t.txt", "old");
  ::chmod(Path("other/t.txt").c_str(), 0640);
  Calls().flock = [](int fd, int operation) {
    // Each time a lock is asked for, a link to a folder further down appears.
    if (::mkdirat(fd, "next", 0777) == 0 || errno == EEXIST) ::symlinkat("next/t.txt", fd, "t.txt");
    return ::flock(fd, operation);
  };
  EXPECT_EQ(ErrorNumberOf([&] { File("t.txt"); }), 5);
  Calls() = saved_;
  fs::remove_all(dir_ / "next");
  fs::remove(dir_ / "t.txt");

  static bool planted;
  planted = false;
  Calls().flock = [](int fd, int operation) {
    if (!std::exchange(planted, true)) ::symlinkat("other/t.txt", fd, "t.txt");
    return ::flock(fd, operation);
  };
  Replace("t.txt", "new");
  Calls() = saved_;
  EXPECT_TRUE(fs::is_symlink(dir_ / "t.txt"));
  EXPECT_EQ(Read("other/t.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat(Path("other/t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Every errno shows either as the report number of its own condition or as
// a number that no other errno shows.
TEST(IoNumber, NoTwoConditionsShareANumber) {
  const std::set<int> grouped[] = {
      {ENOENT}, {ENOTDIR, ENAMETOOLONG, ELOOP}, {EMFILE, ENFILE}, {EACCES, EPERM, EISDIR, EROFS}, {ENOSPC, EDQUOT}};
  std::map<int, std::set<int>> by_number;
  for (int errnum = 1; errnum < 4096; ++errnum) by_number[IoNumber(errnum)].insert(errnum);
  for (const auto& [number, errnums] : by_number) {
    if (errnums.size() == 1) continue;
    bool one_condition = false;
    for (const std::set<int>& group : grouped) one_condition = one_condition || group == errnums;
    EXPECT_TRUE(one_condition) << "number " << number << " is shown for " << testing::PrintToString(errnums);
  }
  for (const int own : {kSharingViolation, 100, 106}) EXPECT_EQ(by_number.count(own), 0u) << own;
  EXPECT_EQ(IoNumber(ENOENT), 2);
  EXPECT_EQ(IoNumber(EROFS), 5);
  EXPECT_EQ(IoNumber(EDQUOT), kDiskFull);
}

}  // namespace
}  // namespace scores::platform
