// The program under faults: runs started together, runs killed mid-write, a
// full disk, missing permissions, links and a lock held too long. Each checks
// that nothing is lost and no file is left half-written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A table file that the program can load: 100 record lines of the first kind
// for places 1 to 100 and the closing line, each with CR LF.
bool IsWholeFirstKindTable(const std::string& content) {
  std::size_t at = 0;
  for (int place = 1; place <= 100; ++place) {
    const std::size_t end = content.find("\r\n", at);
    if (end == std::string::npos) return false;
    const std::string line = content.substr(at, end - at);
    const std::string n = std::to_string(place);
    const std::size_t p = line.find("&p" + n + "=");
    const std::size_t d = line.find("&d" + n + "=");
    if (!line.starts_with("&n" + n + "=") || p == std::string::npos || d == std::string::npos || d < p) return false;
    if (std::count(line.begin(), line.end(), '&') != 3 || line.find('\r') != std::string::npos) return false;
    const std::string score = line.substr(p + n.size() + 3, d - p - n.size() - 3);
    if (score.empty() || score.find_first_not_of("-0123456789") != std::string::npos) return false;
    at = end + 2;
  }
  return content.substr(at) == "&ok=1\r\n";
}

bool IsTemporary(const std::string& name) { return name.starts_with(".scores-"); }

TEST(Faults, RunsStartedTogetherKeepEveryEntry) {
  constexpr int kRuns = 50;
  struct Case {
    const char* command;
    const char* file;
  };
  for (const Case& c : {Case{"hs_eintrag", "t.txt"}, Case{"hs2_eintrag", "t.txt"}, Case{"config", "config.dat"}}) {
    Folder folder;
    std::vector<Running> runs;
    for (int i = 1; i <= kRuns; ++i) {
      const std::string name = "player" + std::to_string(i);
      runs.push_back(std::string(c.command) == "config" ? folder.Spawn({"config", name, std::to_string(i)})
                                                        : folder.Spawn({c.command, "t.txt", name, std::to_string(i)}));
    }
    for (const Running& run : runs) {
      const Result r = run.Wait();
      EXPECT_EQ(r.exit_code, 0) << c.command << ": " << r.err;
    }
    const std::string content = folder.Read(c.file);
    for (int i = 1; i <= kRuns; ++i) {
      const std::string player = "player" + std::to_string(i);
      const std::string entry =
          std::string(c.command) == "config" ? "&" + player + "=" + std::to_string(i) : "=" + player + "&";
      EXPECT_NE(content.find(entry), std::string::npos) << c.command << " lost player" << i;
    }
    if (std::string(c.command) == "hs_eintrag") {
      EXPECT_TRUE(IsWholeFirstKindTable(content));
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file}) << c.command;
  }
}

// The tests of the suite LinuxFaults run only against the Linux program.

TEST(LinuxFaults, AKilledRunLeavesTheOldTableOrTheNewOneWhole) {
  // Long names make reading and writing take long enough for kills to land
  // inside them as well as before and after.
  std::vector<Row> rows;
  for (int i = 0; i < 100; ++i)
    rows.push_back({std::string(20'000, static_cast<char>('a' + i % 26)), 100'000 - 1000 * i, "d"});
  Folder folder;
  std::string before = FirstKindFile(rows);
  folder.Write("t.txt", before);
  std::mt19937 random(20261215);
  // Kills land anywhere from before the start to after the end of a run.
  Folder timing;
  timing.Write("t.txt", before);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(timing.Run({"hs_eintrag", "t.txt", "timing", "50000"}).exit_code, 0);
  const auto run_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const auto longest_wait = static_cast<unsigned>(run_us.count()) * 6 / 5 + 1000;
  int old_kept = 0, new_whole = 0, mid_write = 0;
  for (int n = 0; n < 150; ++n) {
    const int score = 50'500 + static_cast<int>(random() % 40) * 10;  // lands among places 45 to 50
    std::vector<Row> next = rows;
    const auto place = std::find_if(next.begin(), next.end(), [&](const Row& r) { return score >= r.points; });
    next.insert(place, Row{"k" + std::to_string(n), score, Today()});
    next.pop_back();
    const std::string after = FirstKindFile(next);

    const Running run = folder.Spawn({"hs_eintrag", "t.txt", "k" + std::to_string(n), std::to_string(score)});
    ::usleep(static_cast<useconds_t>(random() % longest_wait));
    ::kill(run.pid, SIGKILL);
    run.Wait();
    const std::vector<std::string> names = folder.Names();
    mid_write += static_cast<int>(std::count_if(names.begin(), names.end(), IsTemporary));
    const std::string content = folder.Read("t.txt");
    if (content == after) {
      ++new_whole;
      rows = next;
      before = after;
    } else {
      ASSERT_EQ(content, before) << "kill " << n << " left a table that is neither the old nor the new one";
      ++old_kept;
    }
  }
  std::printf("kills: %d, old table kept: %d (%d of them mid-write), new table whole: %d\n", old_kept + new_whole,
              old_kept, mid_write, new_whole);
  EXPECT_GT(old_kept, 0);
  EXPECT_GT(new_whole, 0);
  ASSERT_EQ(folder.Run({"hs_check", "t.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"}) << "a temporary file stayed behind";
}

TEST(LinuxFaults, AFullDiskReportsError101AndKeepsTheOldFile) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  const SmallDisk disk(folder.path());
  if (!disk.failure().empty()) SKIP_OR_FAIL("cannot mount a small file system: " + disk.failure());
  std::string kept;
  int entered = 0, refused = 0;
  for (int n = 0; n < 60 && refused < 20; ++n) {
    const Result r = folder.Run({"hs_eintrag", "t.txt", std::string(12'000, 'x') + std::to_string(n), "5"});
    if (r.exit_code == 0) {
      ++entered;
      kept = folder.Read("t.txt");
      continue;
    }
    ++refused;
    EXPECT_EQ(r.err, Report("Zu wenig Speicherplatz.")) << "run " << n;
    EXPECT_EQ(folder.Read("t.txt"), kept) << "run " << n;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"}) << "run " << n;
  }
  std::printf("entered before the disk was full: %d, disk-full runs: %d\n", entered, refused);
  EXPECT_GT(entered, 0);
  EXPECT_EQ(refused, 20);
  EXPECT_TRUE(IsWholeFirstKindTable(kept));

  // Less than one argument may hold, more than the disk has left.
  const Result r = folder.Run({"config", "big", std::string(130'000, 'v')});
  EXPECT_EQ(r.err, Report("Zu wenig Speicherplatz."));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
}

// Root may write anything, so as root each case runs as the user nobody; as
// another user it runs as that user, and only the case that needs a second
// user is left out.
TEST(LinuxFaults, WhatTheUserMayNotWriteIsRefusedAndKept) {
  const bool root = ::geteuid() == 0;
  const std::vector<std::string> nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  struct Case {
    const char* name;
    fs::perms folder;
    fs::perms file;
    std::vector<std::string> args;
    bool needs_another_user = false;
  };
  using P = fs::perms;
  const Case cases[] = {
      {"another user's file and folder", P(0755), P(0644), {"hs_eintrag", "t.txt", "Anna", "500"}, true},
      {"a read-only file", P(0777), P(0444), {"hs_eintrag", "t.txt", "Anna", "500"}},
      {"settings in a read-only folder", P(0555), P(0666), {"config", "a", "1"}},
  };
  std::string left_out;
  for (const Case& c : cases) {
    if (c.needs_another_user && !root) {
      left_out = c.name;
      continue;
    }
    Folder folder;
    folder.ShareProgramWithOtherUsers();
    folder.Write("t.txt", Fixture("first_kind.txt"));
    folder.Write("config.dat", "&a=0");
    fs::permissions(folder.path() / "t.txt", c.file);
    fs::permissions(folder.path(), c.folder);
    const Result r = folder.Spawn(c.args, root ? nobody : std::vector<std::string>{}).Wait();
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << c.name;
    EXPECT_EQ(folder.Read("t.txt"), Fixture("first_kind.txt")) << c.name;
    EXPECT_EQ(folder.Read("config.dat"), "&a=0") << c.name;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"config.dat", "t.txt"})) << c.name;
  }
  if (!left_out.empty()) SKIP_OR_FAIL("the case '" + left_out + "' needs root (to run as another user)");
}

TEST(LinuxFaults, ALinkedTableStaysALinkAndAFileKeepsItsMode) {
  Folder folder;
  fs::create_directory(folder.path() / "real");
  folder.Write("real/table.txt", Fixture("first_kind.txt"));
  fs::permissions(folder.path() / "real/table.txt", fs::perms(0640));
  fs::create_symlink("real/table.txt", folder.path() / "t.txt");
  fs::create_symlink("real/new.txt", folder.path() / "dangling.txt");

  ASSERT_EQ(folder.Run({"hs_eintrag", "t.txt", "Dora", "250"}).exit_code, 0);
  ASSERT_EQ(folder.Run({"hs_check", "dangling.txt"}).exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(folder.path() / "t.txt"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "dangling.txt"));
  EXPECT_EQ(folder.Read("real/table.txt"), FirstKindFile({{"Anna", 300, "01.12.2026"},
                                                          {"Dora", 250, Today()},
                                                          {"Bernd", 200, "02.12.2026"},
                                                          {"Carla", 100, "03.12.2026"}}));
  EXPECT_EQ(folder.Read("real/new.txt"), FirstKindFile({}));
  EXPECT_EQ(fs::status(folder.path() / "real/table.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling.txt", "real", "t.txt"}));
}

TEST(LinuxFaults, ALockHeldTooLongEndsInError32) {
  Folder folder;
  folder.Write("t.txt", Fixture("first_kind.txt"));
  const pid_t holder = ::fork();
  if (holder == 0) {
    // Its own group, so that the kill below reaches the sleep too; no output
    // that a reader would wait on.
    ::setpgid(0, 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    ::execlp("flock", "flock", "--exclusive", folder.path().c_str(), "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  while (::flock(dir, LOCK_EX | LOCK_NB) == 0) {  // until the holder has it
    ::flock(dir, LOCK_UN);
    ::usleep(10'000);
  }
  ::close(dir);
  const Result r = folder.Run({"hs_eintrag", "t.txt", "Anna", "500"});
  ::kill(-holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("E/A-Fehler 32."));
  EXPECT_EQ(folder.Read("t.txt"), Fixture("first_kind.txt"));
}

}  // namespace
}  // namespace e2e
