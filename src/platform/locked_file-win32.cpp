// The one file of a command on Windows. Every open admits other opens for
// reading only, so a run cannot read a file that another is writing, nor
// replace one that another is reading: such an open fails with error 32. A
// file is never rewritten in place: the new content goes to a temporary file
// beside the target, is flushed, and is moved over the target in one step.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/error.h"
#include "common/file_path.h"
#include "platform/platform.h"
#include "platform/temp_name.h"
#include "platform/win32_layer.h"

namespace scores::platform {
namespace {

constexpr DWORD kLockWaitMs = 5000;
constexpr std::size_t kPartSize = 64 * 1024;

// Virus scanners and indexers hold files open for a moment; a replace that
// meets one is tried again for this long before the error is reported.
constexpr int kRetries = 20;
constexpr DWORD kRetryPauseMs = 50;

bool IsTransient(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) ThrowLastError();
  }

 private:
  HANDLE handle_;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The names Windows keeps for devices, in any directory and with any
// extension: opening one talks to the device (and may wait on it for ever).
bool IsDeviceName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
         upper[3] <= '9';
}

// The directory's lock: a mutex named after the directory's identity
// (volume serial number and file index), so that every spelling of one
// directory (a drive alias, a short 8.3 name) takes the same lock.
HANDLE LockDirectory(const std::string& directory) {
  const Handle dir(::CreateFileA(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!dir.valid()) ThrowLastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(dir.get(), &info)) ThrowLastError();
  char name[64];
  std::snprintf(name, sizeof name, "Local\\scores-dir-%08lx-%08lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh,
                info.nFileIndexLow);
  const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) ThrowLastError();
  // An abandoned mutex means its holder died; the files are whole all the same.
  const DWORD waited = ::WaitForSingleObject(mutex, kLockWaitMs);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    ::CloseHandle(mutex);
    throw IoError(kSharingViolation);
  }
  return mutex;
}

// Removes what a killed run may have left of its temporary files. Runs only
// with the directory's lock held, so no live run's file is among them.
void RemoveStaleTemporaries(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + kTempFilePattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTempFileName(found.cFileName)) ::DeleteFileA((folder + found.cFileName).c_str());
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

// Refuses the replace where a plain create would be refused: a directory, a
// read-only file, or a file that another run holds open. The open is only a
// probe; it changes nothing.
void RequireReplaceable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return;
    throw IoError(Win32Number(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw IoError(ERROR_ACCESS_DENIED);
  for (int attempt = 0;; ++attempt) {
    const Handle probe(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.valid()) return;
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION || attempt == kRetries) throw IoError(Win32Number(error));
    ::Sleep(kRetryPauseMs);
  }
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
  explicit TempFile(const std::string& folder) {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = folder + TempFileName(seed);
      file_ = ::CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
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

struct LockedFile::Place {
  std::string folder;  // ends with a separator
  std::string name;    // empty where the path names the folder itself
  std::string path;
  HANDLE mutex = nullptr;

  // The file opened for reading: a file on disk only, refused without
  // waiting on a pipe or a device.
  Handle OpenForReading() const {
    if (name.empty()) throw IoError(ERROR_ACCESS_DENIED);
    Handle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) ThrowLastError();
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError(ERROR_ACCESS_DENIED);
    return file;
  }
};

LockedFile::LockedFile(const Folder& folder, const std::string& name) : place_(std::make_unique<Place>()) {
  const std::string path = JoinPath(folder.handle().path, name, '\\');
  const std::size_t separator = path.find_last_of("\\/");
  place_->folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  place_->name = separator == std::string::npos ? path : path.substr(separator + 1);
  place_->path = path;
  if (place_->name == "." || place_->name == "..") place_->name.clear();
  if (IsDeviceName(place_->name)) throw IoError(ERROR_ACCESS_DENIED);
  // A table named like a temporary file would be taken for one and removed.
  if (IsTempFileName(place_->name)) throw IoError(ERROR_PATH_NOT_FOUND);
  std::string directory = place_->folder.empty() ? "." : place_->folder;
  // A folder is opened without its last separator, but for a drive's root.
  if (directory.size() > 3 && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
  place_->mutex = LockDirectory(directory);
  RemoveStaleTemporaries(place_->folder);
}

LockedFile::~LockedFile() {
  ::ReleaseMutex(place_->mutex);
  ::CloseHandle(place_->mutex);
}

bool LockedFile::Exists() const {
  if (place_->name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesA(place_->path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return false;
    ThrowLastError();
  }
  return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string LockedFile::Read() const {
  Handle file = place_->OpenForReading();
  std::string content;
  LARGE_INTEGER size{};
  // One read of the size the file has, into a buffer one byte larger so that
  // the end shows without a second buffer; it grows only if the file does.
  std::size_t wanted =
      ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) + 1 : 4096;
  for (;;) {
    const std::size_t used = content.size();
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wanted, 1u << 30));
    DWORD got = 0;
    DWORD error = 0;
    content.resize_and_overwrite(used + chunk, [&](char* bytes, std::size_t) {
      if (!::ReadFile(file.get(), bytes + used, chunk, &got, nullptr)) error = ::GetLastError();
      return used + got;
    });
    if (error != 0) throw IoError(Win32Number(error));
    if (got == 0) break;
    const std::size_t spare = content.capacity() - content.size();
    wanted = spare > 0 ? spare : content.size();
  }
  file.Close();
  return content;
}

void LockedFile::ReadInParts(const std::function<bool(std::string_view)>& take) const {
  Handle file = place_->OpenForReading();
  const auto part = std::make_unique_for_overwrite<char[]>(kPartSize);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), part.get(), static_cast<DWORD>(kPartSize), &got, nullptr)) ThrowLastError();
    if (got == 0 || !take(std::string_view(part.get(), got))) break;
  }
  file.Close();
}

void LockedFile::Replace(std::string_view content) const {
  if (place_->name.empty()) throw IoError(ERROR_ACCESS_DENIED);
  RequireReplaceable(place_->path);
  TempFile temp(place_->folder);
  temp.Write(content);
  temp.MoveTo(place_->path);
}

int Win32Number(unsigned long error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  return static_cast<int>(error);
}

void ThrowLastError() { throw IoError(Win32Number(::GetLastError())); }

}  // namespace scores::platform
