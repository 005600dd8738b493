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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// The entries of a settings file, in the order of their names: runs that
// follow each other through the lock may come in any order.
std::vector<std::string> SortedEntries(const std::string& settings) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < settings.size()) {
    const std::size_t next = settings.find('&', at + 1);
    entries.push_back(settings.substr(at, next - at));
    at = next == std::string::npos ? settings.size() : next;
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Runs started together follow each other through the folder's lock, so
// none overwrites another's entry. On a slow machine a run may wait longer
// than the lock allows: it reports error 32 and changes nothing. So the file
// holds exactly the entries of the runs that got through, each in the place
// its kind's rule gives it, and no temporary file is left. (The lock's limit
// itself: LinuxFaults.ALockHeldTooLongEndsInError32.)
TEST(Faults, RunsStartedTogetherKeepEveryEntry) {
  constexpr int kRuns = 50;
  for (const std::string command : {"hs_eintrag", "hs2_eintrag", "config"}) {
    const std::string file = command == "config" ? "config.dat" : "t.txt";
    Folder folder;
    std::vector<Running> runs;
    for (int i = 1; i <= kRuns; ++i) {
      const std::string name = "player" + std::to_string(i);
      runs.push_back(command == "config" ? folder.Spawn({"config", name, std::to_string(i)})
                                         : folder.Spawn({command, "t.txt", name, std::to_string(i)}));
    }
    const std::vector<bool> through = GotThrough(runs);
    // Scores 1 to 50: the first kind puts the highest first, the second kind
    // the fewest points.
    std::vector<Row> rows;
    std::string settings;
    for (int i = 1; i <= kRuns; ++i) {
      if (!through[i - 1]) continue;
      const std::string name = "player" + std::to_string(i);
      rows.push_back({name, i, Today(), i});
      settings += "&" + name + "=" + std::to_string(i);
    }
    ASSERT_FALSE(rows.empty()) << command << ": no run got through";
    std::printf("%s: %zu of %d runs got through\n", command.c_str(), rows.size(), kRuns);
    if (command == "hs_eintrag") {
      std::reverse(rows.begin(), rows.end());
      EXPECT_EQ(folder.Read(file), FirstKindFile(rows));
    } else if (command == "hs2_eintrag") {
      EXPECT_EQ(folder.Read(file), SecondKindFile(rows));
    } else {
      EXPECT_EQ(SortedEntries(folder.Read(file)), SortedEntries(settings));
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{file}) << command;
  }
}

// The tests of the suite LinuxFaults run only against the Linux program.

// Why strace cannot stop a run at a chosen system call here, or empty.
std::string NoStrace() {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") == 0) return "";
  return "strace is not installed or may not trace here (tools/install-deps test installs it)";
}

// A run under strace with these options. The leak check of a sanitized
// build refuses to run under a tracer, and finds nothing in a killed run.
std::vector<std::string> Traced(std::vector<std::string> options) {
  options.insert(options.begin(), {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0"});
  return options;
}

// The system calls of one run, in order, by name, as strace logged them.
std::vector<std::string> SystemCalls(const fs::path& log) {
  std::vector<std::string> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren != std::string::npos && !line.starts_with("+++") && !line.starts_with("---"))
      calls.push_back(line.substr(0, paren));
  }
  return calls;
}

// A run killed before any one of its system calls, from the one that takes
// the folder's lock to the one that ends the process, leaves the old file
// (with or without a temporary file beside it, which the next run removes)
// or the new one, whole. The kill points are the program's own steps, so
// they land before, inside and after the rewrite however slow the machine.
TEST(LinuxFaults, AKillAtEverySystemCallLeavesTheOldFileOrTheNewOneWhole) {
  if (const std::string why = NoStrace(); !why.empty()) SKIP_OR_FAIL(why);
  struct Case {
    std::vector<std::string> args;
    const char* file;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {{"hs_eintrag", "t.txt", "Dora", "250"},
       "t.txt",
       Fixture("first_kind.txt"),
       FirstKindFile({{"Anna", 300, "01.12.2026"},
                      {"Dora", 250, Today()},
                      {"Bernd", 200, "02.12.2026"},
                      {"Carla", 100, "03.12.2026"}})},
      {{"config", "b", "9"}, "config.dat", "&a=1&b=2", "&a=1&b=9"},
  };
  for (const Case& c : cases) {
    const Folder reference;
    reference.Write(c.file, c.before);
    const fs::path log = reference.path().parent_path() / "system-calls";
    ASSERT_EQ(reference.Spawn(c.args, Traced({"-o", log.string()})).Wait().exit_code, 0) << c.args[0];
    ASSERT_EQ(reference.Read(c.file), c.after) << c.args[0];
    const std::vector<std::string> calls = SystemCalls(log);
    const auto lock = std::find(calls.begin(), calls.end(), "flock");
    ASSERT_NE(lock, calls.end()) << c.args[0] << ": no lock among " << calls.size() << " system calls";

    int old_kept = 0, mid_write = 0, new_whole = 0;
    std::map<std::string, int> seen;
    for (auto call = calls.begin(); call != calls.end(); ++call) {
      const int nth = ++seen[*call];
      if (call < lock) continue;
      const std::string at = *call + " " + std::to_string(nth);
      const Folder folder;
      folder.Write(c.file, c.before);
      const std::string inject = "inject=" + *call + ":signal=SIGKILL:when=" + std::to_string(nth);
      folder.Spawn(c.args, Traced({"-o", "/dev/null", "-e", inject})).Wait();
      const std::vector<std::string> names = folder.Names();
      const bool temporary = std::any_of(names.begin(), names.end(), IsTemporary);
      const std::string content = folder.Read(c.file);
      if (content == c.after) {
        ++new_whole;
      } else {
        ASSERT_EQ(content, c.before) << c.args[0] << " killed before " << at << " left neither file";
        ++(temporary ? mid_write : old_kept);
      }
      // The next run in the folder removes what a killed one left.
      EXPECT_EQ(folder.Run({"hs_check", "t.txt"}).exit_code, 0) << at;
      EXPECT_EQ(folder.Read(c.file), content) << at;
      std::vector<std::string> tidy = {c.file};
      if (c.file != std::string("t.txt")) tidy = {c.file, "t.txt"};
      EXPECT_EQ(folder.Names(), tidy) << c.args[0] << " killed before " << at;
    }
    std::printf(
        "%s killed before each of %d system calls: old file kept %d times (%d of them mid-write), "
        "new file whole %d times\n",
        c.args[0].c_str(), old_kept + mid_write + new_whole, old_kept + mid_write, mid_write, new_whole);
    EXPECT_GT(old_kept, 0) << c.args[0];
    EXPECT_GT(mid_write, 0) << c.args[0];
    EXPECT_GT(new_whole, 0) << c.args[0];
  }
}

// Kills at moments rather than at system calls: also inside a long write.
// The moments are spread evenly up to a fixed ceiling, about twice a quiet
// run, so the test's cost stays the same on a busy machine (where more of
// them land before the rewrite). Whatever a kill meets, the table is the
// old one or the new one, whole.
TEST(LinuxFaults, AKilledRunLeavesTheOldTableOrTheNewOneWhole) {
  constexpr int kKills = 60;
#ifdef SCORES_SANITIZED
  constexpr int kCeilingMicroseconds = 200'000;  // a sanitized run takes five times as long
#else
  constexpr int kCeilingMicroseconds = 40'000;
#endif
  // Long names make reading and writing take long enough for kills to land
  // inside them.
  std::vector<Row> rows;
  for (int i = 0; i < 100; ++i)
    rows.push_back({std::string(20'000, static_cast<char>('a' + i % 26)), 100'000 - 1000 * i, "d"});
  Folder folder;
  std::string before = FirstKindFile(rows);
  folder.Write("t.txt", before);
  std::mt19937 random(20261215);
  int old_kept = 0, new_whole = 0, mid_write = 0;
  for (int n = 0; n < kKills; ++n) {
    const int score = 50'500 + static_cast<int>(random() % 40) * 10;  // lands among places 45 to 50
    std::vector<Row> next = rows;
    const auto place = std::find_if(next.begin(), next.end(), [&](const Row& r) { return score >= r.points; });
    next.insert(place, Row{"k" + std::to_string(n), score, Today()});
    next.pop_back();
    const std::string after = FirstKindFile(next);

    const Running run = folder.Spawn({"hs_eintrag", "t.txt", "k" + std::to_string(n), std::to_string(score)});
    ::usleep(static_cast<useconds_t>(kCeilingMicroseconds * n / (kKills - 1)));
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

// Each case sets who owns the file and its folder and their modes, so that
// the runner may or may not write them as the case says. Root may write
// anything, so as root the cases run as the user nobody, who then owns the
// files that are the runner's; as another user they run as that user, and
// only the case that needs a second user is left out. A file the runner may
// not write is refused and kept; a file the runner may write in a folder
// that takes no new file is rewritten in place: same inode, owner and mode.
TEST(LinuxFaults, WhatTheUserMayNotWriteIsRefusedAndKept) {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  const std::vector<std::string> as_nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  using P = fs::perms;
  struct Case {
    const char* name;
    P folder;
    const char* file;
    P mode;
    bool runners_file;  // otherwise another user's (root's): needs root
    std::vector<std::string> args;
    std::string after;  // empty: refused with error 5, the file kept
  };
  const std::string table = Fixture("first_kind.txt");
  const std::string entered = FirstKindFile({{"Anna", 500, Today()},
                                             {"Anna", 300, "01.12.2026"},
                                             {"Bernd", 200, "02.12.2026"},
                                             {"Carla", 100, "03.12.2026"}});
  const Case cases[] = {
      {"another user's table and folder", P(0755), "t.txt", P(0644), false, {"hs_eintrag", "t.txt", "Anna", "500"}, ""},
      {"a read-only table", P(0777), "t.txt", P(0444), true, {"hs_eintrag", "t.txt", "Anna", "500"}, ""},
      {"a read-only config.dat", P(0777), "config.dat", P(0444), true, {"config", "a", "1"}, ""},
      {"a writable table in a read-only folder",
       P(0555),
       "t.txt",
       P(0640),
       true,
       {"hs_eintrag", "t.txt", "Anna", "500"},
       entered},
      {"a writable config.dat in a read-only folder",
       P(0555),
       "config.dat",
       P(0600),
       true,
       {"config", "a", "1"},
       "&a=1"},
  };
  std::string left_out;
  for (const Case& c : cases) {
    if (!c.runners_file && !root) {
      left_out = c.name;
      continue;
    }
    Folder folder;
    folder.ShareProgramWithOtherUsers();
    const std::string before = c.file == std::string("t.txt") ? table : "&a=0";
    folder.Write(c.file, before);
    const fs::path file = folder.path() / c.file;
    if (root && c.runners_file) {
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0) << c.name;
    }
    fs::permissions(file, c.mode);
    fs::permissions(folder.path(), c.folder);
    const struct stat old = StatOf(file);
    const Result r = folder.Spawn(c.args, root ? as_nobody : std::vector<std::string>{}).Wait();
    if (c.after.empty()) {
      EXPECT_EQ(r.exit_code, 1) << c.name;
      EXPECT_EQ(r.err, Report("Dateizugriff verweigert.")) << c.name;
      EXPECT_EQ(folder.Read(c.file), before) << c.name;
    } else {
      EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
      EXPECT_EQ(folder.Read(c.file), c.after) << c.name;
    }
    const struct stat now = StatOf(file);
    EXPECT_EQ(now.st_ino, old.st_ino) << c.name;
    EXPECT_EQ(now.st_uid, old.st_uid) << c.name;
    EXPECT_EQ(now.st_gid, old.st_gid) << c.name;
    EXPECT_EQ(now.st_mode, old.st_mode) << c.name;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file}) << c.name;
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
    ::execlp("flock", "flock", "--exclusive", folder.path().c_str(), "sleep", "infinity", static_cast<char*>(nullptr));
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
