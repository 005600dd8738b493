#pragma once

// What the POSIX files of the platform layer share (the Windows ones share
// win32_layer.h). Every file-system call of a command (its walk, lock, read
// and rewrite) goes through one table, so that a test can make any step fail
// and check that nothing was lost. The browser program's own calls, which
// serve files, hold sockets and make the kept tables' folder, are made
// directly; web_platform-linux.cpp and data_folders-linux.cpp each say which
// and why.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include "platform/file_steps.h"
#include "platform/platform.h"

namespace scores::platform {

struct PosixCalls {
  int (*openat)(int dir_fd, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*renameat)(int from_dir, const char* from, int to_dir, const char* to);
  int (*unlinkat)(int dir_fd, const char* path, int flags);
  int (*fstat)(int fd, struct stat* st);
  int (*fstatat)(int dir_fd, const char* path, struct stat* st, int flags);
  ssize_t (*readlinkat)(int dir_fd, const char* path, char* buffer, size_t size);
  int (*faccessat)(int dir_fd, const char* path, int mode, int flags);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*flock)(int fd, int operation);
  int (*dup)(int fd);  // a duplicate that is closed on exec
  DIR* (*fdopendir)(int fd);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  // posix_fallocate, but failing as the others do: -1 with errno set.
  int (*fallocate)(int fd, off_t offset, off_t length);
  int (*ftruncate)(int fd, off_t length);
  off_t (*lseek)(int fd, off_t offset, int whence);
  // A file's POSIX ACL (system.posix_acl_access) where the system has them:
  // its size, -1 with ENODATA where the file has none.
  ssize_t (*get_acl)(int fd, void* value, size_t size);
  int (*set_acl)(int fd, const void* value, size_t size);
};

// The table in force; starts with the real calls.
PosixCalls& Calls();

// The program's input/output error number for an errno value: the report
// number of the same condition where the program has one, the Windows system
// error number of the same condition where one exists, and otherwise a number
// that no other condition shows.
int IoNumber(int errnum);

// Raises the input/output error of the errno value.
[[noreturn]] void ThrowErrno(int errnum);

}  // namespace scores::platform

#include <cerrno>
#include <string>
#include <utility>

namespace scores::platform {

// A descriptor that is closed when it goes, so that no failure leaves one
// open.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  int get() const { return fd_; }
  // Gives the descriptor up, for a close whose failure counts.
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) Calls().close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A file open on a descriptor, for the file steps.
class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(Descriptor fd) : fd_(std::move(fd)) {}
  int fd() const { return fd_.get(); }

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = Calls().read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) ThrowErrno(errno);
    }
  }
  std::size_t Write(const char* data, std::size_t size) override {
    for (;;) {
      const ssize_t written = Calls().write(fd_.get(), data, size);
      if (written >= 0) return static_cast<std::size_t>(written);
      if (errno != EINTR) ThrowErrno(errno);
    }
  }
  void Reserve(std::uint64_t size) override {
    if (size > 0 && Calls().fallocate(fd_.get(), 0, static_cast<off_t>(size)) != 0) ThrowErrno(errno);
  }
  void Truncate(std::uint64_t size) override {
    if (Calls().ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) ThrowErrno(errno);
  }
  void Rewind() override {
    if (Calls().lseek(fd_.get(), 0, SEEK_SET) != 0) ThrowErrno(errno);
  }
  void Flush() override {
    if (Calls().fsync(fd_.get()) != 0) ThrowErrno(errno);
  }
  void Close() override {
    if (Calls().close(fd_.Release()) != 0) ThrowErrno(errno);
  }

 private:
  Descriptor fd_;
};

// How a folder is opened that is only passed through or held: for searching
// only, where the system can (a folder the user may search but not read is
// then no obstacle); elsewhere it must be readable too.
#ifdef O_PATH
constexpr int kPassThrough = O_PATH;
#else
constexpr int kPassThrough = O_RDONLY;
#endif

// How a walk takes the names it is given: kept inside its start (confined),
// and found whatever their case as Windows finds them (any_case).
struct WalkRules {
  bool confined = false;
  bool any_case = false;
};

// The working folder of a run: open for passing through only.
struct Folder::Handle {
  Descriptor dir;
  WalkRules rules;
};

// Where a path really leads: the directory that holds the file, open for
// reading (its lock and its listing need that), and the file's name in it
// (empty when the path names the directory itself).
struct FoundLocation {
  Descriptor dir;
  std::string name;
};

// Walks the relative path one name at a time from the directory open as
// start (a link to an absolute path starts again at the root; where the walk
// is confined to the start, such a link, and any step above the start, is
// refused with error 5). The directories on the way
// are opened for passing through only, so that one the user may search but
// not read is no obstacle. A symbolic link is followed, also at the end, but
// only where FollowableLink allows it. Where the rules say any case, a name
// that is missing is looked for as EntryAnyCase looks.
FoundLocation FindLocation(int start, const std::string& path, WalkRules rules = {});

// The walk of a name a run gives in the folder, by the folder's rules (a
// confined folder takes "\\" as a separator too, and refuses a name that
// starts with one, which names a file elsewhere on another system, with
// error 5).
FoundLocation FindLocation(const Folder& folder, const std::string& name);

// A name as a confined folder takes it: "\\" separates folders too, and a
// name that starts with a separator is refused with error 5.
std::string ConfinedName(std::string name);

// The entry of the directory that a name missing there means, for a walk
// that finds names whatever their case: the one entry equal to it under
// common/name_case.h's rule, or the name itself where there is none, or where
// the directory may be passed but not read. Two or more such entries, or
// more entries than kMostEntriesSearched, raise UnclearName.
std::string EntryAnyCase(int dir_fd, const std::string& name);

// The plain file at the name in the directory, opened for reading or
// writing (never created, never cut), with the size its open learnt. Anything
// else is refused without waiting on it (neither the check nor the open can
// block): a directory with EISDIR, a pipe, a device or a link with error 5.
Descriptor OpenPlainFile(int dir_fd, const std::string& name, int access, std::uint64_t& size);

// The rule of the kernel's protected_symlinks, whatever the system's setting:
// in a sticky world-writable directory a link is followed only when its
// owner is this user or the directory's owner; otherwise error 5.
void RequireFollowable(int dir_fd, const struct stat& link);

}  // namespace scores::platform
