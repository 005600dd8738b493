// The process, the clock and the messages on Windows.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>

#include "common/command_line.h"
#include "common/program_title.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "platform/win32_layer.h"

namespace scores::platform {
namespace {

// Writes to a standard handle where the process has one (started from a
// console or a test); a program started by the projector has none. The
// number of the error that stopped the write, or 0.
DWORD WriteStandard(DWORD which, const std::wstring& text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  const std::string bytes = Narrow(text, CP_UTF8) + "\n";
  DWORD written = 0;
  if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return ::GetLastError();
  return written == bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

// The program's own words are UTF-8; the user's text is in the ANSI code page.
// On one line, each control character of the user's text (C0, DEL and C1,
// known only once converted) shows as "?".
std::wstring ReportText(const Error& error, bool one_line) {
  const std::wstring format = Widen(ReportFormat(error), CP_UTF8);
  const std::size_t at = format.find(L"%s");
  if (at == std::wstring::npos) return format;
  std::wstring subject = Widen(error.subject(), CP_ACP);
  if (one_line) {
    for (wchar_t& c : subject) {
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = L'?';
    }
  }
  return format.substr(0, at) + subject + format.substr(at + 2);
}

// The caption of the last-resort report, where it needs no memory.
wchar_t last_resort_title[64] = L"scores";

// Runs where the runtime terminates: memory ran out so far that an exception
// or the report could not be built. Says so in a fixed text and ends the run.
[[noreturn]] void ReportLastResort() {
  static constexpr char kText[] = ": Zu wenig Arbeitsspeicher.\n";
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    char line[3 * std::size(last_resort_title) + sizeof kText];
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, last_resort_title, -1, line, sizeof line - sizeof kText, nullptr, nullptr);
    const std::size_t at = length > 0 ? static_cast<std::size_t>(length - 1) : 0;
    std::memcpy(line + at, kText, sizeof kText - 1);
    DWORD written = 0;
    ::WriteFile(handle, line, static_cast<DWORD>(at + sizeof kText - 1), &written, nullptr);
  }
  ::MessageBoxW(nullptr, L"Zu wenig Arbeitsspeicher.", last_resort_title, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ::ExitProcess(1);
}

}  // namespace

std::wstring Widen(std::string_view text, unsigned code_page) {
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) return {};
  const int length =
      ::WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
  return text;
}

void PrepareProcess() { std::set_terminate(ReportLastResort); }

// Split as wide text, so that no character the conversion to the code page
// turns into a quote or a blank can move an argument's boundaries; then each
// argument is converted as the system converts the whole command line.
Arguments CommandArguments(int, char**) {
  const std::vector<std::wstring> tokens = SplitCommandLine<wchar_t>(::GetCommandLineW());
  Arguments args;
  for (std::size_t i = 0; i < args.texts.size() && i < tokens.size(); ++i) args.texts[i] = Narrow(tokens[i], CP_ACP);
  if (tokens.size() > 2) args.file_name = Narrow(tokens[2], CP_UTF8);
  return args;
}

std::string Title(int, char**) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // UTF-8, so that a program name the code page cannot hold keeps its title.
  std::string title = ProgramTitle(Narrow(path, CP_UTF8), "\\/");
  if (title.empty()) title = "scores";
  const std::wstring wide = Widen(title, CP_UTF8);
  const std::size_t kept = std::min(wide.size(), std::size(last_resort_title) - 1);
  wide.copy(last_resort_title, kept);
  last_resort_title[kept] = L'\0';
  return title;
}

Folder::Folder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Folder::~Folder() = default;
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;

// Wide, so that a folder named in characters the code page cannot hold is
// still this folder, not a look-alike sibling or none.
Folder Folder::Current() {
  const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(needed, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(needed, directory.data());
  if (length == 0 || length >= needed) throw IoError(Win32Number(::GetLastError()));
  directory.resize(length);
  return Folder(std::make_unique<Handle>(Handle{std::move(directory), false}));
}

Folder Folder::At(const std::string& path) {
  return Folder(std::make_unique<Handle>(Handle{Widen(path, CP_UTF8), false}));
}

Folder Folder::Confined(const std::string& path, NameCase /*names: Windows finds any case itself*/) {
  return Folder(std::make_unique<Handle>(Handle{Widen(path, CP_UTF8), true}));
}

Folder Folder::Again() const { return Folder(std::make_unique<Handle>(*handle_)); }

std::string TodayText() {
  char text[128];
  const int length = ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
  return length > 0 ? DropUnstorable(std::string_view(text, static_cast<std::size_t>(length - 1))) : std::string();
}

void ShowInformation(const std::string& title, std::string_view text) {
  const std::wstring wide = Widen(text, CP_UTF8);
  std::wstring lines = wide;
  for (wchar_t& c : lines) {
    if (c == L'\r') c = L'\n';
  }
  if (const DWORD failure = WriteStandard(STD_OUTPUT_HANDLE, lines); failure != 0) {
    throw IoError(Win32Number(failure));
  }
  ::MessageBoxW(nullptr, wide.c_str(), Widen(title, CP_UTF8).c_str(), MB_OK | MB_SETFOREGROUND);
}

void ShowError(const std::string& title, const Error& error) {
  const std::wstring text = ReportText(error, false);
  const std::wstring caption = Widen(title, CP_UTF8);
  // The copy on standard error stays one line; the box shows the text as it is.
  WriteStandard(STD_ERROR_HANDLE, caption + L": " + ReportText(error, true));
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace scores::platform
