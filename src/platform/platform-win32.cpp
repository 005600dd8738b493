// The process, the clock, the lock and the messages on Windows.

#include <windows.h>

#include <cstdio>

#include "common/program_title.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32_files.h"

namespace scores::platform {
namespace {

constexpr DWORD kLockWaitMs = 5000;

std::wstring Widen(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

// Writes to a standard handle where the process has one (started from a
// console or a test); a program started by the projector has none.
void WriteStandard(DWORD which, const std::wstring& text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  const std::string bytes = Utf8(text) + "\n";
  DWORD written = 0;
  ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The program's own words are UTF-8; the user's text is in the ANSI code page.
std::wstring ReportText(const Error& error) {
  const std::wstring format = Widen(ReportFormat(error), CP_UTF8);
  const std::size_t at = format.find(L"%s");
  if (at == std::wstring::npos) return format;
  return format.substr(0, at) + Widen(error.subject(), CP_ACP) + format.substr(at + 2);
}

// A lock name for the directory: Windows paths ignore case, and a name must
// not hold backslashes, so the upper-cased path is hashed.
std::string LockName(const std::string& work_dir) {
  std::wstring path = Widen(work_dir, CP_ACP);
  ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  unsigned long long hash = 14695981039346656037ULL;
  for (wchar_t c : path) hash = (hash ^ static_cast<unsigned long long>(c)) * 1099511628211ULL;
  char name[64];
  std::snprintf(name, sizeof name, "Local\\scores-workdir-%016llx", hash);
  return name;
}

}  // namespace

Arguments CommandArguments(int, char**) {
  const std::vector<std::string> tokens = SplitCommandLine(::GetCommandLineA());
  Arguments args;
  for (std::size_t i = 0; i < args.size() && i < tokens.size(); ++i) args[i] = tokens[i];
  return args;
}

std::string Title(int, char**) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string title = ProgramTitle(path, "\\/");
  return title.empty() ? "scores" : title;
}

char PathSeparator() { return '\\'; }

std::string CurrentDirectory() {
  const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
  std::string directory(needed, '\0');
  const DWORD length = ::GetCurrentDirectoryA(needed, directory.data());
  if (length == 0 || length >= needed) throw IoError(Win32Number(::GetLastError()));
  directory.resize(length);
  return directory;
}

std::string TodayText() {
  char text[128];
  const int length = ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
}

WorkDirLock::WorkDirLock(const std::string& work_dir) {
  const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, LockName(work_dir).c_str());
  if (mutex == nullptr) throw IoError(Win32Number(::GetLastError()));
  // An abandoned mutex means its holder died; the files are whole all the same.
  const DWORD waited = ::WaitForSingleObject(mutex, kLockWaitMs);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    ::CloseHandle(mutex);
    throw IoError(kSharingViolation);
  }
  RemoveStaleTemporaries(work_dir);
  handle_ = reinterpret_cast<long long>(mutex);
}

WorkDirLock::~WorkDirLock() {
  const auto mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

void ShowInformation(const std::string& title, std::string_view text) {
  const std::wstring wide = Widen(text, CP_UTF8);
  std::wstring lines = wide;
  for (wchar_t& c : lines) {
    if (c == L'\r') c = L'\n';
  }
  WriteStandard(STD_OUTPUT_HANDLE, lines);
  ::MessageBoxW(nullptr, wide.c_str(), Widen(title, CP_ACP).c_str(), MB_OK | MB_SETFOREGROUND);
}

void ShowError(const std::string& title, const Error& error) {
  const std::wstring text = ReportText(error);
  const std::wstring caption = Widen(title, CP_ACP);
  WriteStandard(STD_ERROR_HANDLE, caption + L": " + text);
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace scores::platform
