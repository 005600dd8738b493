// The one file of a command on Windows. Every open admits other opens for
// reading only, so a run cannot read a file that another is writing, nor
// replace one that another is reading: such an open fails with error 32. The
// new content goes to a temporary file beside the target, is flushed, takes
// the old file's attributes and DACL, and is moved over the target in one
// step; only where the folder takes no new file (a game's folder under
// Program Files with a table opened to Users) is the file rewritten in
// place. Paths are wide throughout.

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
#include "platform/file_steps.h"
#include "platform/platform.h"
#include "platform/retries.h"
#include "platform/temp_name.h"
#include "platform/win32_layer.h"

namespace scores::platform {
namespace {

constexpr DWORD kLockWaitMs = 5000;

// Virus scanners and indexers hold files open for a moment: an open meets a
// sharing violation (32) or a lock violation (33), which is what 32 also
// means where another run holds the file; a move over a file that one holds
// open is refused as access denied (5). Each is tried again for about a
// second before the error is reported. An open that is denied is final: a
// read-only file or one the user may not read fails at once.
constexpr int kRetries = 20;
constexpr DWORD kRetryPauseMs = 50;

bool IsBriefHold(unsigned long error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

bool IsBriefHoldOfAMove(unsigned long error) { return IsBriefHold(error) || error == ERROR_ACCESS_DENIED; }

// Runs the step (true where it worked) again while it meets a refusal that
// is_transient accepts, as WithRetries says; then raises its error.
template <class Step>
void Retried(Step step, bool (*is_transient)(unsigned long)) {
  const unsigned long error = WithRetries([&]() -> unsigned long { return step() ? 0 : ::GetLastError(); },
                                          is_transient, kRetries, [] { ::Sleep(kRetryPauseMs); });
  if (error != 0) throw IoError(Win32Number(error));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      if (valid()) ::CloseHandle(handle_);
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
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

// Whether a name stays inside the folder it is joined to: no separator at
// its start, no drive or stream, no step up. (Links and junctions inside the
// folder are not looked at here.)
bool StaysInside(std::wstring_view name) {
  if (name.starts_with(L'\\') || name.starts_with(L'/') || name.find(L':') != std::wstring_view::npos) return false;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t end = std::min(name.find_first_of(L"\\/", at), name.size());
    // "..", and what Windows takes for it (dots and blanks only).
    const std::wstring_view part = name.substr(at, end - at);
    if (part.find_first_not_of(L". ") == std::wstring_view::npos && part.find(L"..") != std::wstring_view::npos) {
      return false;
    }
    at = end + 1;
  }
  return true;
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
  // Said outright, not left to the probe: a user whom the system lets open
  // any file for writing (Wine run as root) would replace it all the same.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) throw IoError(ERROR_ACCESS_DENIED);
  Retried(
      [&] {
        const Handle probe(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        return probe.valid();
      },
      IsBriefHold);
  return attributes;
}

// A file open on a handle, for the file steps.
class WinFile final : public OpenFile {
 public:
  explicit WinFile(Handle handle) : handle_(std::move(handle)) {}
  HANDLE get() const { return handle_.get(); }

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handle_.get(), buffer, chunk, &got, nullptr)) ThrowLastError();
    return got;
  }
  std::size_t Write(const char* data, std::size_t size) override {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::WriteFile(handle_.get(), data, chunk, &written, nullptr)) ThrowLastError();
    return written;
  }
  // Setting the end allocates the space, so a full disk fails here.
  void Reserve(std::uint64_t size) override {
    if (size > CurrentSize()) SetEnd(size);
  }
  void Truncate(std::uint64_t size) override { SetEnd(size); }
  void Rewind() override { MoveTo(0); }
  void Flush() override {
    if (!::FlushFileBuffers(handle_.get())) ThrowLastError();
  }
  void Close() override { handle_.Close(); }

 private:
  std::uint64_t CurrentSize() const {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(handle_.get(), &size) && size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
  }
  void MoveTo(std::uint64_t at) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!::SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN)) ThrowLastError();
  }
  void SetEnd(std::uint64_t size) {
    MoveTo(size);
    if (!::SetEndOfFile(handle_.get())) ThrowLastError();
  }

  Handle handle_;
};

// Gives the new file what the old one has: its attributes (hidden, system,
// ...) and its DACL, so that a replace changes who may use it in no way.
void TakeOverFrom(const std::wstring& old, DWORD attributes, HANDLE file) {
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
  const DWORD set = ::SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  if (set != ERROR_SUCCESS) throw IoError(Win32Number(set));
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) ThrowLastError();
}

}  // namespace

struct LockedFile::Location {
  std::wstring folder;       // ends with a separator
  std::wstring long_folder;  // the same in the form without a length limit
  std::wstring name;         // empty where the path names the folder itself
  std::wstring path;
  HANDLE mutex = nullptr;

  // The file opened for reading or writing (never created, never cut): a
  // file on disk only, refused without waiting on a pipe or a device.
  WinFile Open(DWORD access) const {
    if (name.empty()) throw IoError(ERROR_ACCESS_DENIED);
    Handle file(INVALID_HANDLE_VALUE);
    Retried(
        [&] {
          file = Handle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
          return file.valid();
        },
        IsBriefHold);
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError(ERROR_ACCESS_DENIED);
    return WinFile(std::move(file));
  }
};

namespace {

// The atomic replace of a file in its folder.
class WinTarget final : public ReplaceTarget {
 public:
  // The old file's attributes, INVALID_FILE_ATTRIBUTES where there is none.
  WinTarget(const LockedFile::Location& location, DWORD attributes) : location_(location), attributes_(attributes) {}

  Created CreateNew(const std::string& name, std::unique_ptr<OpenFile>& file) override {
    Handle handle(::CreateFileW(TempPath(name).c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS) return Created::kNameTaken;
      if (error == ERROR_ACCESS_DENIED) return Created::kFolderRefuses;
      throw IoError(Win32Number(error));
    }
    file = std::make_unique<WinFile>(std::move(handle));
    return Created::kYes;
  }
  void TakeOver(OpenFile& file) override {
    if (attributes_ != INVALID_FILE_ATTRIBUTES)
      TakeOverFrom(location_.path, attributes_, static_cast<WinFile&>(file).get());
  }
  void MoveOver(const std::string& name) override {
    const std::wstring from = TempPath(name);
    Retried(
        [&] {
          return ::MoveFileExW(from.c_str(), location_.path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        },
        IsBriefHoldOfAMove);
  }
  void Remove(const std::string& name) noexcept override { ::DeleteFileW(TempPath(name).c_str()); }
  std::uint64_t Seed() override {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
  }

 private:
  std::wstring TempPath(const std::string& name) const { return location_.long_folder + Widen(name, CP_UTF8); }

  const LockedFile::Location& location_;
  DWORD attributes_;
};

}  // namespace

LockedFile::LockedFile(const Folder& folder, const std::string& name) : location_(std::make_unique<Location>()) {
  const std::wstring wide = Widen(name, CP_UTF8);
  if (folder.handle().confined && !StaysInside(wide)) throw IoError(ERROR_ACCESS_DENIED);
  const std::wstring path = JoinPath<wchar_t>(folder.handle().path, wide, L'\\');
  const std::size_t separator = path.find_last_of(L"\\/");
  location_->folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
  location_->name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  location_->path = path;
  if (location_->name == L"." || location_->name == L"..") location_->name.clear();
  const std::wstring stored = StoredName(location_->name);
  if (IsDeviceName(stored)) throw IoError(ERROR_ACCESS_DENIED);
  // A table named like a temporary file would be taken for one and removed.
  if (IsOwnFileName(Narrow(stored, CP_UTF8))) throw IoError(ERROR_PATH_NOT_FOUND);
  std::wstring directory = location_->folder.empty() ? L"." : location_->folder;
  // A folder is opened without its last separator, but for a drive's root.
  if (directory.size() > 3 && (directory.back() == L'\\' || directory.back() == L'/')) directory.pop_back();
  location_->long_folder = LongForm(directory);
  location_->mutex = LockDirectory(location_->long_folder);
  RemoveStaleTemporaries(location_->long_folder);
}

LockedFile::~LockedFile() {
  ::ReleaseMutex(location_->mutex);
  ::CloseHandle(location_->mutex);
}

bool LockedFile::Exists() const {
  if (location_->name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(location_->path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return false;
    ThrowLastError();
  }
  return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void LockedFile::Remove() const {
  if (location_->name.empty()) throw IoError(ERROR_ACCESS_DENIED);
  const DWORD attributes = ::GetFileAttributesW(location_->path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw IoError(ERROR_ACCESS_DENIED);
  }
  if (!::DeleteFileW(location_->path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) ThrowLastError();
}

void LockedFile::ReadInParts(const std::function<bool(std::string_view)>& take) const {
  WinFile file = location_->Open(GENERIC_READ);
  platform::ReadInParts(file, take);
  file.Close();
}

void LockedFile::Replace(std::string_view content) const {
  if (location_->name.empty()) throw IoError(ERROR_ACCESS_DENIED);
  const DWORD attributes = RequireReplaceable(location_->path);
  WinTarget target(*location_, attributes);
  if (ReplaceAtomically(target, content)) return;
  // A folder that takes no new file is no obstacle where the file itself may
  // be written: it is rewritten in place, keeping all it has.
  if (attributes == INVALID_FILE_ATTRIBUTES) throw IoError(ERROR_ACCESS_DENIED);
  WinFile file = location_->Open(GENERIC_WRITE);
  RewriteInPlace(file, content);
}

int Win32Number(unsigned long error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  // A path too long for a plain create is a bad path.
  if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BUFFER_OVERFLOW) return ERROR_PATH_NOT_FOUND;
  return static_cast<int>(error);
}

void ThrowLastError() { throw IoError(Win32Number(::GetLastError())); }

}  // namespace scores::platform
