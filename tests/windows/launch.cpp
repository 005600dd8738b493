// Starts a program with an exact command-line text, read from the file named
// by argument 1 (and first makes that file's name with ".started" behind it), with this process's standard handles, in
// the folder named by argument 2 (this process's current folder where there is none), and returns the program's exit
// code. Wine rebuilds the command line of a program started from Linux; this launcher lets the tests choose every byte.
// A text that begins with a UTF-8 byte order mark is UTF-8 and is passed as
// wide text (CreateProcessW), so that it can hold any character; any other
// text is passed as bytes of the code page (CreateProcessA).

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 120;
  // The sign that this launcher runs (FILE.started beside the command-line
  // file): Wine now and then fails to start a program at all, ending 1
  // without a word, and the tests tell that apart from a run of the program.
  const std::string started = std::string(argv[1]) + ".started";
  // A launcher run as another user may not write there: it goes on without.
  const HANDLE mark =
      ::CreateFileA(started.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) ::CloseHandle(mark);
  const char* directory = argc == 3 ? argv[2] : nullptr;
  wchar_t wide_directory[MAX_PATH] = {};
  if (directory != nullptr) ::MultiByteToWideChar(CP_ACP, 0, directory, -1, wide_directory, MAX_PATH);
  std::ifstream in(argv[1], std::ios::binary);
  std::string command_line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return 121;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const std::string kUtf8Mark = "\xEF\xBB\xBF";
  const bool wide = command_line.rfind(kUtf8Mark, 0) == 0;
  std::wstring wide_line;
  if (wide) {
    const std::string utf8 = command_line.substr(kUtf8Mark.size());
    wide_line.resize(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide_line.data(),
                                             static_cast<int>(wide_line.size()));
    wide_line.resize(static_cast<std::size_t>(length));
  }
  STARTUPINFOW startup_wide{};
  startup_wide.cb = sizeof startup_wide;
  startup_wide.dwFlags = STARTF_USESTDHANDLES;
  startup_wide.hStdInput = startup.hStdInput;
  startup_wide.hStdOutput = startup.hStdOutput;
  startup_wide.hStdError = startup.hStdError;
  // Wine now and then refuses a start under load; a real caller would try again.
  for (int attempt = 0;; ++attempt) {
    std::string text = command_line;  // CreateProcess may write to it
    std::wstring wide_text = wide_line;
    if (wide ? ::CreateProcessW(nullptr, wide_text.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                directory != nullptr ? wide_directory : nullptr, &startup_wide, &process)
             : ::CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr, directory, &startup,
                                &process)) {
      break;
    }
    if (attempt == 10) {
      std::fprintf(stderr, "launch: CreateProcessA failed with error %lu\n", ::GetLastError());
      return 122;
    }
    ::Sleep(100);
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 123;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}
