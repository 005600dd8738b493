/*
 * Runs ReadFile, ReplaceFile and the lock against real files in a fresh temporary folder, and
 * IoNumber on its own. Failures that a real disk seldom gives are injected by swapping entries of
 * the table that Calls() returns. That table is shared by the whole process, so SetUp saves it and
 * TearDown puts it back. The fixture's own Write and Read use streams, which do not go through the
 * table.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

class PosixFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern becomes the path of the folder it made.
    std::string pattern = (fs::temp_directory_path() / "scores-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    saved_ = Calls();
  }
  void TearDown() override {
    Calls() = saved_;
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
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
  static int ErrorNumberOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  }

  fs::path dir_;
  PosixCalls saved_{};
};

// The injected failures: each makes one step of the rewrite fail.
int fail_after_calls = 0;
// Global because the injected functions are plain pointers, and a lambda that becomes one can
// capture nothing.
int injected_errno = 0;

// Counts down once per call: from 0 the first call fails, from 1 the second, and the calls after
// that go through.
bool ShouldFail() { return fail_after_calls-- == 0; }

TEST_F(PosixFiles, AFailedStepLeavesTheOldFileWholeAndNoTemporary) {
  struct Case {
    const char* step;
    void (*inject)(PosixCalls&);
    int error;
    int number;
  };
  const Case cases[] = {
      {"create", [](PosixCalls& c) { c.open = [](const char*, int, mode_t) { errno = injected_errno; return -1; }; },
       EACCES, 5},
      {"first write", [](PosixCalls& c) {
         fail_after_calls = 0;
         c.write = [](int fd, const void* b, size_t n) -> ssize_t {
           if (ShouldFail()) { errno = injected_errno; return -1; }
           return ::write(fd, b, n);
         };
       }, ENOSPC, 101},
      {"partial write", [](PosixCalls& c) {
         // The first call takes 10 of the 100 bytes and the second fails, so a half-written
         // temporary has to be removed.
         fail_after_calls = 1;
         c.write = [](int fd, const void* b, size_t n) -> ssize_t {
           if (ShouldFail()) { errno = injected_errno; return -1; }
           return ::write(fd, b, n < 10 ? n : 10);  // short writes first
         };
       }, EDQUOT, 101},
      {"flush", [](PosixCalls& c) { c.fsync = [](int) { errno = injected_errno; return -1; }; }, EIO, EIO},
      {"close", [](PosixCalls& c) {
         // The descriptor is really closed before the failure is reported, so the test leaks none.
         c.close = [](int fd) { ::close(fd); errno = injected_errno; return -1; };
       }, EIO, EIO},
      {"rename", [](PosixCalls& c) { c.rename = [](const char*, const char*) { errno = injected_errno; return -1; }; },
       EXDEV, EXDEV},
  };
  for (const Case& c : cases) {
    Write("t.txt", "old content\r\n");
    injected_errno = c.error;
    c.inject(Calls());
    EXPECT_EQ(ErrorNumberOf([&] { ReplaceFile(Path("t.txt"), std::string(100, 'n')); }), c.number) << c.step;
    // Put back before the next case, or the injected failures would pile up.
    Calls() = saved_;
    EXPECT_EQ(Read("t.txt"), "old content\r\n") << c.step;
    EXPECT_EQ(Names(), std::vector<std::string>{"t.txt"}) << c.step;
  }
}

TEST_F(PosixFiles, ReplaceKeepsModeAndLinks) {
  Write("real.txt", "old");
  ::chmod(Path("real.txt").c_str(), 0640);
  // The relative target is resolved against the link's own folder. A rename over link.txt itself
  // would turn the link into a plain file.
  fs::create_symlink("real.txt", dir_ / "link.txt");
  ReplaceFile(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Read("real.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat(Path("real.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PosixFiles, ANewFileGetsThePlainCreateMode) {
  // The mask belongs to the whole process, so it is put back before an assertion can end the test.
  // 0666 without the bits of 027 gives 0640.
  const mode_t old_mask = ::umask(027);
  ReplaceFile(Path("new.txt"), "x");
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat(Path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PosixFiles, ANameOf255BytesWorks) {
  // The temporary's name is built from the seed, not from the target's name, so a name at the
  // usual limit of 255 bytes does not make it too long.
  const std::string name(255, 'n');
  ReplaceFile(Path(name), "x");
  EXPECT_EQ(Read(name), "x");
}

TEST_F(PosixFiles, RefusesDirectoriesAndMissingFolders) {
  fs::create_directory(dir_ / "sub");
  EXPECT_EQ(ErrorNumberOf([&] { ReplaceFile(Path("sub"), "x"); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { ReplaceFile(Path("") + "/", "x"); }), 5);
  // The missing target first counts as a new file; creating the temporary then fails with ENOENT,
  // which gives 2.
  EXPECT_EQ(ErrorNumberOf([&] { ReplaceFile(Path("missing/t.txt"), "x"); }), 2);
  EXPECT_EQ(ErrorNumberOf([&] { ReadFile(Path("missing.txt")); }), 2);
  // Opening a folder for reading succeeds; it is the read that fails with EISDIR.
  EXPECT_EQ(ErrorNumberOf([&] { ReadFile(Path("sub")); }), 5);
  EXPECT_FALSE(FileExists(Path("sub")));
}

TEST_F(PosixFiles, ReadsAFileThatIsLargerThanOneRead) {
  const std::string big(5'000'000, 'b');
  Write("big.txt", big);
  EXPECT_EQ(ReadFile(Path("big.txt")), big);
  // With size 0 the first read asks for 4096 bytes, gets none and ends the loop.
  Write("empty.txt", "");
  EXPECT_EQ(ReadFile(Path("empty.txt")), "");
}

TEST_F(PosixFiles, TheLockRemovesTemporariesAKilledRunLeft) {
  Write(".scores-abc123.tmp", "half");
  Write(".scores-other.txt", "kept");
  Write("t.txt", "kept");
  { const WorkDirLock lock(dir_.string()); }
  // The second name stays although it shares the prefix, and the lock leaves no file of its own
  // here.
  EXPECT_EQ(Names(), (std::vector<std::string>{".scores-other.txt", "t.txt"}));
}

TEST(IoNumber, MapsErrnoOntoTheProgramsNumbers) {
  // The numbers are written out, so a changed kDiskFull shows. EIO stands for the errors IoNumber
  // passes on unchanged.
  const std::pair<int, int> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3}, {EMFILE, 4}, {ENFILE, 4},
      {EACCES, 5}, {EPERM, 5}, {EISDIR, 5}, {EROFS, 5}, {ENOSPC, 101}, {EDQUOT, 101}, {EIO, EIO},
  };
  for (const auto& [errnum, number] : cases) EXPECT_EQ(IoNumber(errnum), number) << errnum;
}

}  // namespace
}  // namespace scores::platform
