// The program in folders as users have them on Linux: homes that others may
// only pass through, a working folder whose path comes to name another
// folder during the run, links planted while a run waits for the lock, and
// memory so short that even the report is hard to build.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kPlayer = 65534;
const std::vector<std::string> kAsPlayer = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

std::vector<std::string> In(const std::string& folder) {
  return {"sh", "-c", "cd " + folder + " && exec \"$@\"", "sh"};
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Home folders of mode 0711 are common on shared machines: the player may
// pass through but not list them. Neither a folder above the working folder
// nor one on the way to a table named with separators may stop a command;
// only the folder that holds the file must be readable.
TEST(LinuxRealFolders, AFolderThatCanOnlyBePassedThroughIsNoObstacle) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  folder.ShareProgramWithOtherUsers();
  const fs::path home = folder.path() / "home";
  fs::create_directories(home / "game");
  fs::create_directories(home / "listless");
  fs::permissions(home, fs::perms(0711));
  for (const char* sub : {"game", "listless"}) ASSERT_EQ(::chown((home / sub).c_str(), kPlayer, kPlayer), 0);
  fs::permissions(home / "listless", fs::perms(0333));
  fs::create_directories(home / "searchable");
  fs::permissions(home / "searchable", fs::perms(0711));
  folder.Write("home/searchable/t.txt", FirstKindFile({}));
  ASSERT_EQ(::chown((home / "searchable/t.txt").c_str(), kPlayer, kPlayer), 0);

  struct Case {
    const char* where;
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"home/game", {"hs_eintrag", "t.txt", "Anna", "5"}, 0, ""},
      {".", {"hs_eintrag", "home/game/u.txt", "Anna", "5"}, 0, ""},
      {"home/game", {"config", "sound", "on"}, 0, ""},
      // Where the file itself lies in a folder that may not be read, the lock
      // cannot be taken: refused, as documented.
      {"home/listless", {"hs_eintrag", "t.txt", "Anna", "5"}, 1, Report("Dateizugriff verweigert.")},
      {".", {"hs_eintrag", "home/searchable/t.txt", "Anna", "5"}, 1, Report("Dateizugriff verweigert.")},
  };
  for (const Case& c : cases) {
    const Result r = folder.Spawn(c.args, Joined(kAsPlayer, In(c.where))).Wait();
    EXPECT_EQ(r.exit_code, c.exit_code) << c.where << " " << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.where << " " << c.args[1];
  }
  EXPECT_EQ(folder.Read("home/game/t.txt"), FirstKindFile({{"Anna", 5, Today()}}));
  EXPECT_EQ(folder.Read("home/game/u.txt"), FirstKindFile({{"Anna", 5, Today()}}));
  EXPECT_EQ(folder.Read("home/game/config.dat"), "&sound=on");
  EXPECT_EQ(folder.Read("home/searchable/t.txt"), FirstKindFile({}));
}

// A folder mounted over the working folder's path (or a rename above it)
// during the run must not move the entry: it goes into the folder the run
// was started in, which still holds it once the mount is gone.
TEST(LinuxRealFolders, AMountOverTheWorkingFolderDoesNotMoveTheEntry) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  folder.Write("t.txt", FirstKindFile({{"Bernd", 9, "d"}}));
  // In a mount namespace of its own, private where "/" is a mount point; in a
  // chroot it is none, and the mount may show outside until it is undone.
  const std::vector<std::string> mounted = {
      "unshare",
      "-m",
      "--propagation",
      "unchanged",
      "sh",
      "-c",
      "mount --make-rprivate / 2>/dev/null; mount -t tmpfs tmpfs \"$PWD\" || exit 125; \"$@\"; status=$?; "
      "umount \"$PWD\"; exit $status",
      "sh"};
  const Result r = folder.Spawn({"hs_eintrag", "t.txt", "Anna", "5"}, mounted).Wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Bernd", 9, "d"}, {"Anna", 5, Today()}}));
}

// Holds a folder's lock, as a run does, until it goes.
class HeldLock {
 public:
  // Not inherited by the runs started meanwhile, or they would hold it too.
  explicit HeldLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

// Long enough for a started run to reach the lock and wait for it. Should a
// run be slower, the link is there before its walk, and the same rules give
// the same result.
void LetTheRunWait() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// A link planted at the name while a run waits for the folder's lock is
// followed only as a link found by the walk would be: the file it leads to is
// replaced and keeps its own mode, the link stays a link, and the new table
// never takes the link's own mode (0777) or owner.
TEST(LinuxRealFolders, ALinkPlantedWhileTheRunWaitsIsFollowedByTheRules) {
  for (const auto& args :
       {std::vector<std::string>{"hs_reset", "t.txt"}, std::vector<std::string>{"hs_eintrag", "t.txt", "Anna", "5"}}) {
    Folder folder;
    fs::create_directory(folder.path() / "other");
    folder.Write("other/t.txt", FirstKindFile({{"Bernd", 9, "d"}}));
    fs::permissions(folder.path() / "other/t.txt", fs::perms(0640));
    Running run;
    {
      const HeldLock lock(folder.path());
      run = folder.Spawn(args);
      LetTheRunWait();
      fs::create_symlink("other/t.txt", folder.path() / "t.txt");
    }
    const Result r = run.Wait();
    EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "t.txt")) << args[0];
    EXPECT_EQ(StatOf(folder.path() / "other/t.txt").st_mode & 07777, 0640u) << args[0];
    EXPECT_EQ(folder.Read("other/t.txt"),
              args[0] == "hs_reset" ? FirstKindFile({}) : FirstKindFile({{"Bernd", 9, "d"}, {"Anna", 5, Today()}}));
  }
}

// In a folder that everybody may write to (sticky), a link that another user
// plants while the run waits is refused as one found by the walk would be.
TEST(LinuxRealFolders, ALateForeignLinkInASharedFolderIsRefused) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  fs::create_directory(folder.path() / "shared");
  fs::permissions(folder.path() / "shared", fs::perms(01777));
  folder.Write("victim.txt", "precious");
  const fs::path link = folder.path() / "shared/t.txt";
  Running run;
  {
    const HeldLock lock(folder.path() / "shared");
    run = folder.Spawn({"hs_reset", "t.txt"}, In("shared"));
    LetTheRunWait();
    fs::create_symlink(folder.path() / "victim.txt", link);
    ASSERT_EQ(::lchown(link.c_str(), kPlayer, kPlayer), 0);
  }
  const Result r = run.Wait();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Dateizugriff verweigert."));
  EXPECT_EQ(folder.Read("victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(link));
}

#ifndef SCORES_SANITIZED  // the sanitizers reserve far more address space than any limit here

// A sparse config.dat of 1 GB without a single "&" is one piece, and a
// sparse table of 1 GB without a line end is one line: each is refused once
// the piece or the line passes what the program holds (1 MiB; the readers'
// unit tests show it is refused as it is read), with or without a memory
// limit far below the file's size, and left as it was. Without a limit a
// reader that held the whole file would take a gigabyte and rewrite it.
TEST(LinuxRealFolders, AHugeFileWithoutSeparatorsIsRefusedInLittleMemory) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"config.dat", {"config", "a", "1"}}, {"t.txt", {"hs_eintrag", "t.txt", "Anna", "5"}}};
  for (const Case& c : cases) {
    Folder folder;
    folder.Write(c.file, "");
    fs::resize_file(folder.path() / c.file, 1ull << 30);
    for (const std::vector<std::string>& limit :
         {std::vector<std::string>{"prlimit", "--as=134217728"}, std::vector<std::string>{}}) {
      const Result r = folder.Spawn(c.args, limit).Wait();
      EXPECT_EQ(r.exit_code, 1) << c.file << " " << limit.size();
      EXPECT_EQ(r.err, Report("Zu wenig Arbeitsspeicher.")) << c.file << " " << limit.size();
      EXPECT_EQ(fs::file_size(folder.path() / c.file), 1ull << 30) << c.file;
      EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file});
    }
  }
}

// From the smallest address-space limit under which the program starts at
// all up to the one under which the entry succeeds, every run ends with exit
// code 0, or 1 and one report line, never by a signal; and the table is
// missing, empty or whole.
TEST(LinuxRealFolders, EveryAddressSpaceLimitEndsInAnExitOrAReport) {
  constexpr std::size_t kStep = 4096;
  Folder folder;
  const auto run = [&](std::size_t limit) {
    fs::remove(folder.path() / "t.txt");
    return folder.Spawn({"hs_eintrag", "t.txt", "Anna", "5"}, {"prlimit", "--as=" + std::to_string(limit)}).Wait();
  };
  std::string ours = Report("");  // "scores: " and the line end
  ours.pop_back();
  const auto started = [&](const Result& r) { return r.exit_code == 0 || r.err.starts_with(ours); };
  // The smallest limit under which the program itself runs (below it the
  // loader gives up before the program starts).
  std::size_t low = kStep, high = std::size_t{256} << 20;
  ASSERT_EQ(run(high).exit_code, 0);
  while (high - low > kStep) {
    const std::size_t middle = (low + high) / 2 / kStep * kStep;
    (started(run(middle)) ? high : low) = middle;
  }
  int reports = 0;
  for (std::size_t limit = high;; limit += kStep) {
    const Result r = run(limit);
    const std::string at = "limit " + std::to_string(limit);
    if (r.exit_code == 0) break;
    ASSERT_EQ(r.exit_code, 1) << at << ": " << r.err;
    EXPECT_TRUE(r.err.starts_with(ours) && r.err.find('\n') == r.err.size() - 1) << at << ": " << r.err;
    if (folder.Exists("t.txt")) {
      EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({})) << at;
    }
    ++reports;
    ASSERT_LT(reports, 10'000) << "no limit up to " << limit << " lets the entry succeed";
  }
  EXPECT_GT(reports, 0) << "no limit between starting and succeeding: the sweep tested nothing";
}

#endif

// A C1 control (here CSI, C2 9B in UTF-8) would reach the terminal as a
// command: the one-line report shows it as one "?".
TEST(LinuxRealFolders, AReportShowsAC1ControlAsOneQuestionMark) {
  Folder folder;
  const Result r = folder.Run({"hs_eintrag", "t.txt",
                               "a\xC2\x9B"
                               "31mb&",
                               "5"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("'a?31mb&' enthält ein ungültiges Zeichen."));
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace e2e
