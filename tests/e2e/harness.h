#pragma once

// Runs the built program in a fresh folder and reads back what it left.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A run that was started and not yet waited for.
struct Running {
  int pid = -1;
  std::filesystem::path out;
  std::filesystem::path err;
  // Under Wine, through the command-line launcher: the file the launcher
  // makes once it runs, and the same run started afresh. Wine now and then
  // fails to start a program at all, and then ends 1 without a word; a run
  // that ends so without the launcher's mark never ran, and Wait starts it
  // again (a few times at most). Any other silent exit 1 fails the test. (A
  // launcher run as another user may not make its mark: such a run is
  // started again too, and fails the same way where the program is silent.)
  std::filesystem::path started;
  std::function<Running()> again;

  Result Wait() const;

 private:
  Result WaitOnce() const;
};

// Waits for runs started together on one table. Each must end with its
// change made (exit code 0) or, where its wait for the folder's lock ran out
// on a slow machine, with the report of error 32; any other outcome fails the
// test. Gives for each run whether it got through.
std::vector<bool> GotThrough(const std::vector<Running>& runs);

// A fresh, empty working folder, removed again at the end of the test.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return work_; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;  // sorted

  // Makes the runs of this folder start a copy of the program (and of the
  // Windows program's launchers) that lies in the folder's parent, so that
  // another user can start it wherever the build lies (a build under /root
  // is out of other users' reach).
  void ShareProgramWithOtherUsers();

  // Runs the program with these arguments in this folder, in the C locale
  // unless another is given.
  Result Run(const std::vector<std::string>& args, const std::string& locale = "C") const;

  // Starts the program without waiting for it, behind the prefix command
  // (for example one that changes the user) where one is given.
  Running Spawn(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {},
                const std::string& locale = "C") const;

  // Runs the Windows program with this exact text behind the program's path
  // on its command line; a text that begins with a UTF-8 byte order mark is
  // passed as wide text, converted from UTF-8. It runs in the folder, or in
  // the given folder below it.
  Result RunCommandLine(const std::string& arguments_text, const std::string& locale = "C",
                        const std::string& subfolder = "") const;

  // Starts the Windows program the same way without waiting for it, in the
  // given Windows folder (this folder where none is given).
  Running SpawnCommandLine(const std::string& arguments_text, const std::string& windows_directory = "") const;

 private:
  // The launcher's arguments, and the file it makes once it runs.
  struct Launched {
    std::vector<std::string> argv;
    std::filesystem::path started;
  };
  Launched CommandLineLauncher(const std::string& arguments_text, const std::string& windows_directory = "") const;
  Running Start(std::vector<std::string> argv, const std::vector<std::string>& prefix, const std::string& locale,
                const std::string& subfolder = "") const;
  Running StartLaunched(const Launched& launched, const std::vector<std::string>& prefix, const std::string& locale,
                        const std::string& subfolder = "") const;

  std::string Shared(const std::string& file) const;
  std::string Launcher() const;

  mutable int runs_ = 0;
  std::string program_;
  std::string launcher_;
  std::string command_line_launcher_;

  std::filesystem::path root_;
  std::filesystem::path work_;
};

// A small file system (256 KiB) mounted over a folder for its lifetime, in a
// mount namespace of the test's own. Where "/" is a mount point (a machine, a
// container) it is made private first, so that the mount is seen nowhere
// else and goes away with the test even when the test dies. In a chroot "/"
// is no mount point; there the mount may show outside too, until the
// unmount at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& at);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Why the file system could not be mounted, or empty.
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path at_;
  std::string failure_;
};

// Whether the program under test is the Windows one, which takes one
// command-line text: an empty argument or a double quote cannot reach it.
bool WindowsCommandLine();

// Whether every test must run (the environment variable CI is set): a test
// that cannot run on this machine then fails instead of being skipped.
bool EveryTestRequired();

// Why a test that needs root (to mount a file system or change the user)
// cannot run here, or empty when it can.
std::string NoRoot();

// The error report the program gives for a failure, one line on standard
// error with control bytes of the user's text shown as "?".
std::string Report(const std::string& text);

// The information message as the program writes it to standard output: its
// three lines, each ending with a newline.
std::string Information();

// The date text a run of today writes in the C locale.
std::string Today();

// Today's local date in the strftime format (glibc's, so "%-d" drops the
// leading zero).
std::string TodayAs(const char* format);

// What stands at the path, itself (a link is not followed); zero where
// nothing does.
struct stat StatOf(const std::filesystem::path& path);

// The contents of a test fixture file.
std::string Fixture(const std::string& name);

struct Row {
  std::string name;
  std::int32_t points;
  std::string date;
  std::int32_t time = 0;
};

// Table files as the program must write them: the given rows first, empty
// rows after them.
std::string FirstKindFile(const std::vector<Row>& rows);
std::string SecondKindFile(const std::vector<Row>& rows);

}  // namespace e2e

// Ends a test that cannot run on this machine: skipped with the reason, or
// failed with it where every test must run.
#define SKIP_OR_FAIL(reason)                                                                        \
  do {                                                                                              \
    const std::string why_ = (reason);                                                              \
    if (::e2e::EveryTestRequired()) FAIL() << "required (CI is set) but cannot run here: " << why_; \
    GTEST_SKIP() << why_;                                                                           \
  } while (false)
