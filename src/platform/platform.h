#pragma once

// Everything the program asks of the operating system. One implementation
// per platform (platform-posix.cpp, platform-win32.cpp); nothing else in the
// program includes a system header. Failures raise scores::Error with the
// program's input/output error numbers.

#include <array>
#include <string>
#include <string_view>

#include "common/error.h"

namespace scores::platform {

// The program as it was started ([0]) and arguments 1 to 4 of the run; a
// missing one is empty.
using Arguments = std::array<std::string, 5>;

Arguments CommandArguments(int argc, char** argv);

// The caption of both messages, from the program file's name.
std::string Title(int argc, char** argv);

// The separator of the path rule.
char PathSeparator();

// The current directory, as the system reports it.
std::string CurrentDirectory();

// Whether something other than a directory exists at the path.
bool FileExists(const std::string& path);

// The whole content of a file.
std::string ReadFile(const std::string& path);

// Replaces the file's content in one step: a reader sees the old file or the
// new one, whole, and a failure leaves the old file as it was.
void ReplaceFile(const std::string& path, std::string_view content);

// Today's date in the user's short date format.
std::string TodayText();

// Holds the working directory's lock for one command, so that runs started
// together follow each other. Waits a few seconds, then raises error 32.
class WorkDirLock {
 public:
  explicit WorkDirLock(const std::string& work_dir);
  ~WorkDirLock();
  WorkDirLock(const WorkDirLock&) = delete;
  WorkDirLock& operator=(const WorkDirLock&) = delete;

 private:
  long long handle_;
};

// The information message and the error report, each shown until the user
// closes it. The report gets its full stop here.
void ShowInformation(const std::string& title, std::string_view text);
void ShowError(const std::string& title, const Error& error);

}  // namespace scores::platform
