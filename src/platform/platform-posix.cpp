// The process, the clock and the messages on POSIX systems.

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>

#include "common/date_text.h"
#include "common/error.h"
#include "common/program_title.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "platform/posix_layer.h"

namespace scores::platform {
namespace {

// The number of the errno that stopped the write, or 0 once it is all out.
int WriteOut(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The caption of the last-resort report, where it needs no memory.
char last_resort_title[64] = "scores";

// Runs where the runtime terminates: memory ran out so far that an exception
// or the report could not be built. Says so in a fixed text and ends the run.
[[noreturn]] void ReportLastResort() {
  constexpr std::string_view kText = ": Zu wenig Arbeitsspeicher.\n";
  char line[sizeof last_resort_title + kText.size()];
  const std::size_t length = std::strlen(last_resort_title);
  std::memcpy(line, last_resort_title, length);
  std::memcpy(line + length, kText.data(), kText.size());
  WriteOut(STDERR_FILENO, std::string_view(line, length + kText.size()));
  ::_exit(1);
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

void PrepareProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::set_terminate(ReportLastResort);
}

Arguments CommandArguments(int argc, char** argv) {
  Arguments args;
  for (std::size_t i = 0; i < args.texts.size() && static_cast<int>(i) < argc; ++i) args.texts[i] = argv[i];
  args.file_name = args.texts[2];
  return args;
}

std::string Title(int argc, char** argv) {
  std::string title = ProgramTitle(argc > 0 ? argv[0] : "", "/");
  if (title.empty()) title = "scores";
  const std::size_t kept = std::min(title.size(), sizeof last_resort_title - 1);
  std::memcpy(last_resort_title, title.data(), kept);
  last_resort_title[kept] = '\0';
  return title;
}

char PathSeparator() { return '/'; }

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) ThrowErrno(errno);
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
  return DropUnstorable(DateText(IsUnchosenLocale(locale) ? "%Y-%m-%d" : "%x", local));
}

void ShowInformation(const std::string&, std::string_view text) {
  std::string lines(text);
  for (char& c : lines) {
    if (c == '\r') c = '\n';
  }
  lines += '\n';
  if (const int failure = WriteOut(STDOUT_FILENO, lines); failure != 0) ThrowErrno(failure);
}

void ShowError(const std::string& title, const Error& error) {
  // A closed or full standard error cannot be told anything more.
  const char* terminal = std::setlocale(LC_CTYPE, "");
  const TerminalText text = terminal != nullptr && std::string_view(::nl_langinfo(CODESET)) == "UTF-8"
                                ? TerminalText::kUtf8
                                : TerminalText::kSingleBytes;
  WriteOut(STDERR_FILENO, title + ": " + FillIn(ReportFormat(error), OneLine(error.subject(), text)) + "\n");
}

}  // namespace scores::platform
