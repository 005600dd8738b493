// Reading and replacing files on Windows. Every open admits other opens for
// reading only, so a run cannot read a file that another is writing, nor
// replace one that another is reading: such an open fails with error 32. A
// file is never rewritten in place: the new content goes to a temporary file
// beside the target, is flushed, and is moved over the target in one step.

#include <windows.h>
#undef ReplaceFile  // the program's own, not the Win32 macro

#include <chrono>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/temp_name.h"
#include "platform/win32_files.h"

namespace scores::platform {
namespace {

// Virus scanners and indexers hold files open for a moment; a replace that
// meets one is tried again for this long before the error is reported.
constexpr int kRetries = 20;
constexpr DWORD kRetryPauseMs = 50;

[[noreturn]] void ThrowLastError() { throw IoError(Win32Number(::GetLastError())); }

bool IsTransient(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) ThrowLastError();
  }

 private:
  HANDLE handle_;
};

// Refuses the replace where a plain create would be refused: a directory, a
// read-only file, or a file that another run holds open. The open is only a
// probe; it changes nothing.
void RequireReplaceable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw IoError(ERROR_ACCESS_DENIED);
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return;
    throw IoError(Win32Number(error));
  }
  const Handle probe(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid()) ThrowLastError();
}

void WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) ThrowLastError();
    content.remove_prefix(written);
  }
}

// A temporary file that is removed again unless it was moved into place.
class TempFile {
 public:
  explicit TempFile(const std::string& directory) {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = directory + TempFileName(seed);
      file_ = ::CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file_ == INVALID_HANDLE_VALUE) {
      path_.clear();
      ThrowLastError();
    }
  }
  ~TempFile() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (!path_.empty()) ::DeleteFileA(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(std::string_view content) {
    WriteAll(file_, content);
    if (!::FlushFileBuffers(file_)) ThrowLastError();
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) ThrowLastError();
  }

  void MoveTo(const std::string& target) {
    for (int attempt = 0;; ++attempt) {
      if (::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
      const DWORD error = ::GetLastError();
      if (!IsTransient(error) || attempt == kRetries) throw IoError(Win32Number(error));
      ::Sleep(kRetryPauseMs);
    }
    path_.clear();
  }

 private:
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

int Win32Number(unsigned long error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  return static_cast<int>(error);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFile(const std::string& path) {
  Handle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) ThrowLastError();
  std::string content;
  LARGE_INTEGER size{};
  // One read of the size the file has, into a buffer one byte larger so that
  // the end shows without a second buffer; it grows only if the file does.
  std::size_t wanted = ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0
                           ? static_cast<std::size_t>(size.QuadPart) + 1
                           : 4096;
  for (;;) {
    const std::size_t used = content.size();
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wanted, 1u << 30));
    content.resize(used + chunk);
    DWORD got = 0;
    if (!::ReadFile(file.get(), content.data() + used, chunk, &got, nullptr)) ThrowLastError();
    content.resize(used + got);
    if (got == 0) break;
    const std::size_t spare = content.capacity() - content.size();
    wanted = spare > 0 ? spare : content.size();
  }
  file.Close();
  return content;
}

void ReplaceFile(const std::string& path, std::string_view content) {
  if (path.ends_with('\\') || path.ends_with('/')) throw IoError(ERROR_ACCESS_DENIED);
  for (int attempt = 0;; ++attempt) {
    try {
      RequireReplaceable(path);
      break;
    } catch (const Error& e) {
      if (e.number() != ERROR_SHARING_VIOLATION || attempt == kRetries) throw;
      ::Sleep(kRetryPauseMs);
    }
  }
  TempFile temp(DirectoryOf(path));
  temp.Write(content);
  temp.MoveTo(path);
}

void RemoveStaleTemporaries(const std::string& directory) {
  const std::string folder = directory.ends_with('\\') ? directory : directory + "\\";
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + kTempFilePattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTempFileName(found.cFileName)) ::DeleteFileA((folder + found.cFileName).c_str());
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

}  // namespace scores::platform
