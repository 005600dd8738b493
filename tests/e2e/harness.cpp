/*
 * Starts the program under test in a temporary folder, collects its exit code and output, and
 * builds the texts the tests compare with. Run and Spawn lead to Start, either directly or, when a
 * command-line launcher is set, through CommandLineLauncher and StartLaunched. Start forks and
 * hands back a Running, whose Wait reaps the process and only then reads its output files. Those
 * files lie in the Folder, so the Folder must outlive its runs. Environment variables choose the
 * program, its launchers, the report's title and the date style.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "scores/layouts.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string Env(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// A file that cannot be opened reads as empty text, just like an empty file; Folder::Exists tells
// the two apart. Binary mode keeps each CR LF as it stands.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A table file as the program writes it, in the layout of its kind.
std::string TableFile(const std::vector<Row>& rows, scores::TableLayout layout) {
  std::string content;
  for (int i = 1; i <= 100; ++i) {
    // Row numbers start at 1 and the vector at 0. Past the given rows come empty ones with 0
    // points, and rows beyond the hundredth are left out.
    const Row row = i <= static_cast<int>(rows.size()) ? rows[i - 1] : Row{"", 0, ""};
    for (const scores::FieldWord& field : layout) {
      // The layout decides which fields a row has and in what order; the row number follows the
      // word, so the word "d" in row 1 gives "&d1=".
      content += "&" + std::string(field.word) + std::to_string(i) + "=";
      switch (field.field) {
        case scores::Field::kName: content += row.name; break;
        case scores::Field::kPoints: content += std::to_string(row.points); break;
        case scores::Field::kTime: content += std::to_string(row.time); break;
        case scores::Field::kDate: content += row.date; break;
      }
    }
    content += "\r\n";
  }
  return content + "&ok=1\r\n";
}

std::string Program() { return Env("SCORES_PROGRAM", SCORES_DEFAULT_PROGRAM); }

// Wine shows the Linux root as drive Z:.
std::string WindowsPath(const fs::path& path) {
  // The path must be absolute, because the drive letter is put straight in front of it: /tmp/a
  // becomes Z:\tmp\a.
  std::string windows = "Z:" + fs::absolute(path).string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

bool HasSeparator(const std::string& text) {
  // Codes 1 to 32 cover the blank, tab, CR and LF. Bytes from 0x80 up are outside the range
  // whether char is signed or not, so Latin-1 and UTF-8 letters do not count.
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 1 && c <= 32; });
}

}  // namespace

// The program works in work_, while output files, command-line files and shared copies lie one
// level up in root_. This way Names lists what the test and the program put there and nothing of
// the harness.
Folder::Folder() {
  std::string pattern = (fs::temp_directory_path() / "scores-e2e-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer, and
  // root_ can be set only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  work_ = root_ / "work";
  fs::create_directory(work_);
}

// A copy of the file in the folder's parent that every user may run.
std::string Folder::Shared(const std::string& file) const {
  const fs::path copy = root_ / fs::path(file).filename();
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0755));
  return copy.string();
}

void Folder::ShareProgramWithOtherUsers() {
  // mkdtemp gives the folder to its owner alone (mode 0700), and another user could not reach the
  // copies inside it without this.
  fs::permissions(root_, fs::perms(0755));
  program_ = Shared(Program());
  // The Windows program is started through Wine's wrapper and the launcher.
  if (const std::string launcher = Env("SCORES_LAUNCHER", ""); !launcher.empty()) launcher_ = Shared(launcher);
  if (const std::string line = Env("SCORES_COMMAND_LINE_LAUNCHER", ""); !line.empty()) {
    command_line_launcher_ = Shared(line);
  }
}

std::string Folder::Launcher() const { return launcher_.empty() ? Env("SCORES_LAUNCHER", "") : launcher_; }

Folder::~Folder() {
  std::error_code ignored;
  // A test may have taken rights away from the working folder, and without them its entries could
  // not be removed. Errors go into a code because a destructor must not throw.
  fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void Folder::Write(const std::string& name, const std::string& content) const {
  std::ofstream(work_ / name, std::ios::binary) << content;
}

std::string Folder::Read(const std::string& name) const { return ReadAll(work_ / name); }

// Looks at the name itself, so a link that points nowhere still exists.
bool Folder::Exists(const std::string& name) const { return fs::exists(fs::symlink_status(work_ / name)); }

std::vector<std::string> Folder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, and tests compare the whole vector.
  std::sort(names.begin(), names.end());
  return names;
}

SmallDisk::SmallDisk(const fs::path& at) : at_(at) {
  // A private mount namespace has to come before the mount, or the whole machine would see it.
  // Failures are kept in failure_ instead of thrown, so that a test can skip with the reason.
  if (::unshare(CLONE_NEWNS) != 0) {
    failure_ = std::string("unshare: ") + std::strerror(errno);
    return;
  }
  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
    failure_ = std::string("mount: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // An empty failure_ means that the mount succeeded; otherwise there is nothing of ours to
  // unmount.
  if (failure_.empty()) ::umount(at_.c_str());
}

bool EveryTestRequired() {
  // CI=0 and CI=false count as off, any other text that is not empty as on.
  const std::string ci = Env("CI", "");
  return !ci.empty() && ci != "0" && ci != "false";
}

std::string NoRoot() { return ::geteuid() == 0 ? "" : "needs root (to mount a file system or change the user)"; }

bool WindowsCommandLine() { return !Env("SCORES_COMMAND_LINE_LAUNCHER", "").empty(); }

Result Folder::Run(const std::vector<std::string>& args, const std::string& locale) const {
  return Spawn(args, {}, locale).Wait();
}

Result Folder::RunCommandLine(const std::string& arguments_text, const std::string& locale,
                              const std::string& subfolder) const {
  return StartLaunched(CommandLineLauncher(arguments_text), {}, locale, subfolder).Wait();
}

Running Folder::SpawnCommandLine(const std::string& arguments_text, const std::string& windows_directory) const {
  return StartLaunched(CommandLineLauncher(arguments_text, windows_directory), {}, "C");
}

Running Folder::Spawn(const std::vector<std::string>& args, const std::vector<std::string>& prefix,
                      const std::string& locale) const {
  if (WindowsCommandLine()) {
    std::string text;
    for (const std::string& arg : args) {
      // Quotes go around an argument that is empty or holds a separator, so that it stays one
      // argument: hs_eintrag, t.txt and Anna Maria become hs_eintrag t.txt "Anna Maria". A quote
      // inside an argument is not escaped.
      text += (text.empty() ? "" : " ") + (arg.empty() || HasSeparator(arg) ? '"' + arg + '"' : arg);
    }
    return StartLaunched(CommandLineLauncher(text), prefix, locale);
  }
  std::vector<std::string> argv;
  if (const std::string launcher = Launcher(); !launcher.empty()) argv.push_back(launcher);
  argv.push_back(program_.empty() ? Program() : program_);
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(argv, prefix, locale);
}

Folder::Launched Folder::CommandLineLauncher(const std::string& arguments_text,
                                             const std::string& windows_directory) const {
  // Each run gets a file of its own, since several may be going at once. Start draws from the same
  // counter, so the numbers have gaps: command-line-1 goes with stdout-2.
  const fs::path file = root_ / ("command-line-" + std::to_string(++runs_));
  // A UTF-8 text (one that begins with the byte order mark) keeps its mark
  // at the very front, where the launcher looks for it.
  const std::string mark = "\xEF\xBB\xBF";
  const bool utf8 = arguments_text.starts_with(mark);
  // The stream is a temporary and closes at the end of this statement, so the text is complete on
  // disk before the launcher is started.
  std::ofstream(file, std::ios::binary) << (utf8 ? mark : "") + '"' +
                                               WindowsPath(program_.empty() ? Program() : program_) + "\" " +
                                               arguments_text.substr(utf8 ? mark.size() : 0);
  const std::string line_launcher =
      command_line_launcher_.empty() ? Env("SCORES_COMMAND_LINE_LAUNCHER", "") : command_line_launcher_;
  std::vector<std::string> argv = {Launcher(), line_launcher, WindowsPath(file)};
  if (!windows_directory.empty()) argv.push_back(windows_directory);
  return {argv, fs::path(file.string() + ".started")};
}

Running Folder::StartLaunched(const Launched& launched, const std::vector<std::string>& prefix,
                              const std::string& locale, const std::string& subfolder) const {
  Running running = Start(launched.argv, prefix, locale, subfolder);
  running.started = launched.started;
  // The arguments are captured by value but the folder by pointer, so a restart is possible only
  // while the Folder lives. It uses the same text file and mark again, while Start gives it new
  // output files.
  running.again = [this, launched, prefix, locale, subfolder] {
    return StartLaunched(launched, prefix, locale, subfolder);
  };
  return running;
}

Running Folder::Start(std::vector<std::string> argv, const std::vector<std::string>& prefix, const std::string& locale,
                      const std::string& subfolder) const {
  const fs::path where = work_ / subfolder;
  // The prefix has to go in before raw is filled, because raw points into these strings and an
  // insert would move them.
  argv.insert(argv.begin(), prefix.begin(), prefix.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  Running running;
  // The number is drawn before the fork, so parent and child agree on the file names.
  const std::string run = std::to_string(++runs_);
  running.out = root_ / ("stdout-" + run);
  running.err = root_ / ("stderr-" + run);

  running.pid = ::fork();
  if (running.pid == 0) {
    // Its own process group, so that a run that hangs can be ended with
    // everything it started (under Wine: the program a launcher starts).
    ::setpgid(0, 0);
    const int out_fd = ::open(running.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err_fd = ::open(running.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int null_fd = ::open("/dev/null", O_RDONLY);
    // Exit code 126 stands for a failed set-up and 127, further down, for a program that could not
    // be started, as in a shell. _exit skips the exit handlers and buffers that the child
    // inherited from the test process.
    if (out_fd < 0 || err_fd < 0 || null_fd < 0 || ::chdir(where.c_str()) != 0) ::_exit(126);
    ::dup2(null_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::setenv("LC_ALL", locale.c_str(), 1);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  ::setpgid(running.pid, running.pid);
  // Parent and child both set the process group, since either may run first; by this point the
  // group exists and Wait can end it as a whole.
  return running;
}

Result Running::Wait() const {
  Result result = WaitOnce();
  // Wine's failure to start the launcher at all, told by its missing mark;
  // nothing ran, so the run is simply started again (a few times at most).
  for (int attempt = 0; attempt < 3 && again && result.exit_code == 1 && result.out.empty() && result.err.empty() &&
                        !fs::exists(started);
       ++attempt) {
    std::fprintf(stderr, "note: Wine did not start the launcher (exit 1, nothing said); the run is started again\n");
    result = again().WaitOnce();
  }
  return result;
}

Result Running::WaitOnce() const {
  // Only catches a hang: a run takes milliseconds, and under Wine up to ten
  // seconds where it starts Wine's desktop process. A run still going then
  // is ended with its process group, and the test fails instead of waiting
  // for CTest's limit.
  constexpr int kHangMilliseconds = 300'000;
  // A process handle becomes readable when the process ends, which gives poll a time limit that
  // waitpid lacks. Where the kernel offers none, the wait below simply has no limit.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle >= 0) {
    pollfd ended{handle, POLLIN, 0};
    int ready;
    // A signal to the test process interrupts poll without the run having ended, so the wait
    // begins again with the full time.
    while ((ready = ::poll(&ended, 1, kHangMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready == 0) {
      ADD_FAILURE() << "a run did not end within " << kHangMilliseconds / 1000 << " s; it was ended: " << ReadAll(err);
      ::kill(-pid, SIGKILL);
    }
    ::close(handle);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Result result;
  // A death by signal becomes 128 plus its number, as in a shell: a run ended by SIGKILL (9) gives
  // 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

std::vector<bool> GotThrough(const std::vector<Running>& runs) {
  std::vector<bool> through;
  for (const Running& run : runs) {
    const Result r = run.Wait();
    // Results keep the order of the runs. The push comes before the checks, so that size() is the
    // run's number counted from 1 in their messages.
    through.push_back(r.exit_code == 0);
    if (r.exit_code != 0) {
      EXPECT_EQ(r.exit_code, 1) << "run " << through.size() << ": " << r.err;
      EXPECT_EQ(r.err, Report("E/A-Fehler 32."))
          << "run " << through.size() << ", exit code " << r.exit_code << ", standard output: " << r.out;
    }
  }
  return through;
}

std::string Report(const std::string& text) {
  // The report stays one line: the user's text shows control bytes as "?".
  std::string line = text;
  for (char& c : line) {
    // Without the cast, a signed char would make the bytes of "ü" negative, hence below 0x20, and
    // turn them into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return Env("SCORES_TITLE", "scores") + ": " + line + "\n";
}

std::string Information() {
  return "Hilfsprogramm für Flash-Anwendungen: verwaltet Highscore-Tabellen und Einstellungen.\n"
         "© " SCORES_COPYRIGHT_YEAR " die Entwickler von scores, Version " SCORES_VERSION
         "\n"
         "Internet: " SCORES_HOMEPAGE "\n";
}

std::string TodayAs(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::string text(4096, '\0');
  // strftime returns the length written without the end mark, or 0 when the text does not fit,
  // which gives an empty string.
  text.resize(std::strftime(text.data(), text.size(), format, &local));
  return text;
}

// The fifth of March 2026 is "3/5/2026" in the "us" style and "2026-03-05" otherwise.
std::string Today() {
  // The Windows program under Wine writes the C locale's date as US English.
  return TodayAs(Env("SCORES_DATE_STYLE", "iso") == "us" ? "%-m/%-d/%Y" : "%Y-%m-%d");
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

std::string Fixture(const std::string& name) { return ReadAll(fs::path(SCORES_FIXTURES) / name); }

// The two kinds differ only in the layout handed on; row count, padding and the closing line are
// the same.
std::string FirstKindFile(const std::vector<Row>& rows) { return TableFile(rows, scores::kFirstKindLayout); }
std::string SecondKindFile(const std::vector<Row>& rows) { return TableFile(rows, scores::kSecondKindLayout); }

}  // namespace e2e
