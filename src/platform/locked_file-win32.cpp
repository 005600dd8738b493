// The one file of a command on Windows. Every open admits other opens for
// reading only, so a run cannot read a file that another is writing, nor
// replace one that another is reading: such an open fails with error 32. A
// file is never rewritten in place: the new content goes to a temporary file
// beside the target, is flushed, takes the old file's attributes and DACL,
// and is moved over the target in one step. Paths are wide throughout.

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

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

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The name as Windows stores it: without trailing dots and blanks, and
// without the suffix that names a file's default stream.
std::wstring StoredName(std::wstring name) {
  for (;;) {
    constexpr std::wstring_view kDefaultStream = L"::$DATA";
    std::wstring upper(name.size() >= kDefaultStream.size() ? name.substr(name.size() - kDefaultStream.size()) : L"");
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    if (upper == kDefaultStream) {
      name.resize(name.size() - kDefaultStream.size());
    } else if (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
      name.pop_back();
    } else {
      return name;
    }
  }
}

// The names Windows keeps for devices, in any directory and with any
// extension: opening one talks to the device (and may wait on it for ever).
bool IsDeviceName(std::wstring_view name) {
  name = name.substr(0, name.find_first_of(L".:"));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"}) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) && upper[3] >= L'0' &&
         upper[3] <= L'9';
}

// The folder's full path in the form that takes no length limit, ending with
// a separator: for the temporary files, whose longer names must never make a
// path fail that a plain create of the table accepts.
std::wstring LongForm(const std::wstring& folder) {
  const DWORD needed = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(folder.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) ThrowLastError();
  full.resize(length);
  if (full.back() != L'\\') full += L'\\';
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The directory's lock: a mutex named after the directory's identity
// (volume serial number and file index), so that every spelling of one
// directory (a drive alias, a short 8.3 name) takes the same lock.
HANDLE LockDirectory(const std::wstring& directory) {
  const Handle dir(::CreateFileW(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
void RemoveStaleTemporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder + Widen(kTempFilePattern, CP_UTF8)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTempFileName(Narrow(found.cFileName, CP_UTF8))) ::DeleteFileW((folder + found.cFileName).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Refuses the replace where a plain create would be refused: a directory, a
// read-only file, or a file that another run holds open. The open is only a
// probe; it changes nothing. The attributes of the file that is replaced, or
// INVALID_FILE_ATTRIBUTES where there is none.
DWORD RequireReplaceable(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return attributes;
    throw IoError(Win32Number(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw IoError(ERROR_ACCESS_DENIED);
  for (int attempt = 0;; ++attempt) {
    const Handle probe(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.valid()) return attributes;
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
  // In the folder given in its long form.
  explicit TempFile(const std::wstring& folder) {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = folder + Widen(TempFileName(seed), CP_UTF8);
      file_ = ::CreateFileW(path_.c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ, nullptr, CREATE_NEW,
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
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Gives the file what the one it replaces has: its attributes (hidden,
  // system, ...) and its DACL, so that a replace changes who may use it in
  // no way.
  void TakeOver(const std::wstring& old, DWORD attributes) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD got = ::GetNamedSecurityInfoW(old.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                              &dacl, nullptr, &descriptor);
    if (got != ERROR_SUCCESS) throw IoError(Win32Number(got));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const DWORD set = ::SetSecurityInfo(file_, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    if (set != ERROR_SUCCESS) throw IoError(Win32Number(set));
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(file_, FileBasicInfo, &basic, sizeof basic)) ThrowLastError();
  }

  void Write(std::string_view content) {
    WriteAll(file_, content);
    if (!::FlushFileBuffers(file_)) ThrowLastError();
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) ThrowLastError();
  }

  void MoveTo(const std::wstring& target) {
    for (int attempt = 0;; ++attempt) {
      if (::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
      const DWORD error = ::GetLastError();
      if (!IsTransient(error) || attempt == kRetries) throw IoError(Win32Number(error));
      ::Sleep(kRetryPauseMs);
    }
    path_.clear();
  }

 private:
  std::wstring path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

struct LockedFile::Place {
  std::wstring folder;       // ends with a separator
  std::wstring long_folder;  // the same in the form without a length limit
  std::wstring name;         // empty where the path names the folder itself
  std::wstring path;
  HANDLE mutex = nullptr;

  // The file opened for reading: a file on disk only, refused without
  // waiting on a pipe or a device.
  Handle OpenForReading() const {
    if (name.empty()) throw IoError(ERROR_ACCESS_DENIED);
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) ThrowLastError();
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError(ERROR_ACCESS_DENIED);
    return file;
  }
};

LockedFile::LockedFile(const Folder& folder, const std::string& name) : place_(std::make_unique<Place>()) {
  const std::wstring path = JoinPath<wchar_t>(folder.handle().path, Widen(name, CP_UTF8), L'\\');
  const std::size_t separator = path.find_last_of(L"\\/");
  place_->folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
  place_->name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  place_->path = path;
  if (place_->name == L"." || place_->name == L"..") place_->name.clear();
  const std::wstring stored = StoredName(place_->name);
  if (IsDeviceName(stored)) throw IoError(ERROR_ACCESS_DENIED);
  // A table named like a temporary file would be taken for one and removed.
  if (IsTempFileName(Narrow(stored, CP_UTF8))) throw IoError(ERROR_PATH_NOT_FOUND);
  std::wstring directory = place_->folder.empty() ? L"." : place_->folder;
  // A folder is opened without its last separator, but for a drive's root.
  if (directory.size() > 3 && (directory.back() == L'\\' || directory.back() == L'/')) directory.pop_back();
  place_->long_folder = LongForm(directory);
  place_->mutex = LockDirectory(place_->long_folder);
  RemoveStaleTemporaries(place_->long_folder);
}

LockedFile::~LockedFile() {
  ::ReleaseMutex(place_->mutex);
  ::CloseHandle(place_->mutex);
}

bool LockedFile::Exists() const {
  if (place_->name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(place_->path.c_str());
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
  const DWORD attributes = RequireReplaceable(place_->path);
  TempFile temp(place_->long_folder);
  if (attributes != INVALID_FILE_ATTRIBUTES) temp.TakeOver(place_->path, attributes);
  temp.Write(content);
  temp.MoveTo(place_->path);
}

int Win32Number(unsigned long error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  // A path too long for a plain create is a bad path.
  if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BUFFER_OVERFLOW) return ERROR_PATH_NOT_FOUND;
  return static_cast<int>(error);
}

void ThrowLastError() { throw IoError(Win32Number(::GetLastError())); }

}  // namespace scores::platform
