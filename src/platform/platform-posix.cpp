// The process, the clock, the lock and the messages on POSIX systems.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <ctime>
#include <thread>

#include "common/error.h"
#include "common/program_title.h"
#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace scores::platform {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);

void WriteOut(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed terminal cannot be told anything
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A locale in which nobody chose a date format: the date is then written in
// ISO form rather than the C locale's American one.
bool IsUnchosenLocale(const char* name) {
  if (name == nullptr) return true;
  for (const char* plain : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
    if (std::strcmp(name, plain) == 0) return true;
  }
  return false;
}

}  // namespace

Arguments CommandArguments(int argc, char** argv) {
  Arguments args;
  for (std::size_t i = 0; i < args.size() && static_cast<int>(i) < argc; ++i) args[i] = argv[i];
  return args;
}

std::string Title(int argc, char** argv) {
  const std::string title = ProgramTitle(argc > 0 ? argv[0] : "", "/");
  return title.empty() ? "scores" : title;
}

char PathSeparator() { return '/'; }

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw IoError(IoNumber(errno));
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::string TodayText() {
  const char* locale = std::setlocale(LC_TIME, "");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[128];
  const std::size_t length =
      std::strftime(text, sizeof text, IsUnchosenLocale(locale) ? "%Y-%m-%d" : "%x", &local);
  return std::string(text, length);
}

WorkDirLock::WorkDirLock(const std::string& work_dir) {
  const int fd = ::open(work_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw IoError(IoNumber(errno));
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    if (failure == EINTR) continue;
    if (failure != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      throw IoError(failure == EWOULDBLOCK ? kSharingViolation : IoNumber(failure));
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  RemoveStaleTemporaries(fd);
  handle_ = fd;
}

WorkDirLock::~WorkDirLock() { ::close(static_cast<int>(handle_)); }

void ShowInformation(const std::string&, std::string_view text) {
  std::string lines(text);
  for (char& c : lines) {
    if (c == '\r') c = '\n';
  }
  lines += '\n';
  WriteOut(STDOUT_FILENO, lines);
}

void ShowError(const std::string& title, const Error& error) {
  WriteOut(STDERR_FILENO, title + ": " + FillIn(ReportFormat(error), error.subject()) + "\n");
}

}  // namespace scores::platform
