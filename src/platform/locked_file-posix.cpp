// The one file of a command on POSIX systems: found, locked, read and
// replaced through its directory, so that no step follows a name that
// changed underneath it. The new content goes to a temporary file beside it,
// is flushed, and is renamed over it, so that a crash, a full disk or a
// refused write leaves the old file whole; only where that would change the
// file's owner, or the folder takes no new file (the shared score file), is
// the file rewritten in place.

#include <fcntl.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "common/error.h"
#include "platform/file_steps.h"
#include "platform/platform.h"
#include "platform/posix_layer.h"
#include "platform/temp_name.h"

namespace scores::platform {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
// Walks that may each find a link planted at the name while they waited for
// the lock; more than that is somebody swapping links on purpose.
constexpr int kMostWalks = 3;

void LockOrThrow(int dir_fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  auto pause = std::chrono::milliseconds(1);
  while (Calls().flock(dir_fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    if (failure == EINTR) continue;
    if (failure != EWOULDBLOCK) ThrowErrno(failure);
    if (std::chrono::steady_clock::now() >= deadline) throw IoError(kSharingViolation);
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

// Removes what a killed run may have left of its temporary files. Runs only
// with the directory's lock held, so no live run's file is among them.
void RemoveStaleTemporaries(int dir_fd) {
  Descriptor listing(Calls().dup(dir_fd));
  if (listing.get() < 0) return;
  DIR* dir = Calls().fdopendir(listing.get());
  if (dir == nullptr) return;
  listing.Release();  // closedir closes it now
  while (const dirent* entry = Calls().readdir(dir)) {
    if (IsTempFileName(entry->d_name)) Calls().unlinkat(dir_fd, entry->d_name, 0);
  }
  Calls().closedir(dir);
}

// Whether a link stands at the name of the found location now, one that may be
// followed; a link that may not be followed raises error 5.
bool LinkAppeared(const FoundLocation& found) {
  struct stat st;
  if (found.name.empty() || Calls().fstatat(found.dir.get(), found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(st.st_mode)) {
    return false;
  }
  RequireFollowable(found.dir.get(), st);
  return true;
}

// The name of the found location as it is spelled in its directory now.
std::string SpellingNow(const FoundLocation& found) {
  struct stat st;
  if (Calls().fstatat(found.dir.get(), found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return found.name;
  if (errno != ENOENT) ThrowErrno(errno);
  return EntryAnyCase(found.dir.get(), found.name);
}

// Whether a replace by this run can keep the file's owner: only its owner
// and root can give a new file that owner.
bool CanKeepOwner(const struct stat& old) {
  const uid_t me = ::geteuid();
  return me == 0 || me == old.st_uid;
}

// Copies the POSIX ACL of one open file to another, after the mode (a mode
// change rewrites an ACL's mask). A file without one has nothing to copy.
void CopyAcl(int from, int to) {
  ssize_t size = Calls().get_acl(from, nullptr, 0);
  if (size < 0) {
    if (errno == ENODATA || errno == ENOTSUP) return;
    ThrowErrno(errno);
  }
  std::string acl(static_cast<std::size_t>(size), '\0');
  size = Calls().get_acl(from, acl.data(), acl.size());
  if (size < 0) ThrowErrno(errno);
  if (Calls().set_acl(to, acl.data(), static_cast<std::size_t>(size)) != 0) ThrowErrno(errno);
}

}  // namespace

struct LockedFile::Location {
  Descriptor dir;  // closing it also gives up the lock
  std::string name;

  // The name's state; false where nothing stands at it.
  bool Stat(struct stat& st) const {
    if (Calls().fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno != ENOENT) ThrowErrno(errno);
    return false;
  }

  // The file opened for reading or writing (never created, never cut).
  PosixFile Open(int access) const {
    if (name.empty()) ThrowErrno(EISDIR);
    std::uint64_t size = 0;
    Descriptor file = OpenPlainFile(dir.get(), name, access, size);
    return PosixFile(std::move(file));
  }
};

LockedFile::LockedFile(const Folder& folder, const std::string& name) : location_(std::make_unique<Location>()) {
  for (int walk = 1;; ++walk) {
    FoundLocation found = FindLocation(folder, name);
    // A table named like a temporary file would be taken for one and removed.
    if (IsOwnFileName(found.name)) throw IoError(kInvalidName);
    LockOrThrow(found.dir.get());
    // A file made under another spelling while this run waited is the one
    // meant, where names are found whatever their case.
    if (folder.handle().rules.any_case && !found.name.empty()) found.name = SpellingNow(found);
    if (IsOwnFileName(found.name)) throw IoError(kInvalidName);
    // A link planted at the name while this run waited for the lock may lead
    // into another directory, whose lock this run must hold instead: walk
    // again (closing the directory gives its lock up).
    if (!LinkAppeared(found)) {
      location_->dir = std::move(found.dir);
      location_->name = std::move(found.name);
      break;
    }
    if (walk == kMostWalks) ThrowErrno(EACCES);
  }
  RemoveStaleTemporaries(location_->dir.get());
}

LockedFile::~LockedFile() = default;

bool LockedFile::Exists() const {
  if (location_->name.empty()) return false;
  struct stat st;
  return location_->Stat(st) && !S_ISDIR(st.st_mode);
}

void LockedFile::Remove() const {
  if (location_->name.empty()) ThrowErrno(EISDIR);
  struct stat st;
  if (!location_->Stat(st)) return;
  if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
  if (Calls().unlinkat(location_->dir.get(), location_->name.c_str(), 0) != 0 && errno != ENOENT) ThrowErrno(errno);
  if (Calls().fsync(location_->dir.get()) != 0) ThrowErrno(errno);
}

void LockedFile::ReadInParts(const std::function<bool(std::string_view)>& take) const {
  PosixFile file = location_->Open(O_RDONLY);
  platform::ReadInParts(file, take);
  file.Close();
}

namespace {

// The atomic replace of a file in its directory.
class PosixTarget final : public ReplaceTarget {
 public:
  // The file it replaces, where there is one.
  PosixTarget(const LockedFile::Location& location, const struct stat* old) : location_(location), old_(old) {}

  Created CreateNew(const std::string& name, std::unique_ptr<OpenFile>& file) override {
    Descriptor fd(
        Calls().openat(location_.dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) return Created::kNameTaken;
      if (errno == EACCES || errno == EPERM) return Created::kFolderRefuses;
      ThrowErrno(errno);
    }
    file = std::make_unique<PosixFile>(std::move(fd));
    return Created::kYes;
  }

  // The owner (where this run is root; the caller made sure a run that is
  // not keeps the owner anyway), the group, the permission bits and the ACL.
  // A user who is not in the old file's group cannot give it that group;
  // such a file was writable for everybody, and stays so.
  void TakeOver(OpenFile& file) override {
    if (old_ == nullptr) return;
    const int fd = static_cast<PosixFile&>(file).fd();
    const bool root = ::geteuid() == 0;
    if (Calls().fchown(fd, root ? old_->st_uid : static_cast<uid_t>(-1), old_->st_gid) != 0 && errno != EPERM) {
      ThrowErrno(errno);
    }
    if (Calls().fchmod(fd, old_->st_mode & 0777) != 0) ThrowErrno(errno);
    if (S_ISREG(old_->st_mode)) {  // a reset also replaces a pipe, which is never opened
      const PosixFile old = location_.Open(O_RDONLY);
      CopyAcl(old.fd(), fd);
    }
  }

  void MoveOver(const std::string& name) override {
    if (Calls().renameat(location_.dir.get(), name.c_str(), location_.dir.get(), location_.name.c_str()) != 0) {
      ThrowErrno(errno);
    }
    // Makes the rename itself survive a power loss. The new content is
    // already in place, so a directory that cannot be flushed is no error.
    Calls().fsync(location_.dir.get());
  }

  void Remove(const std::string& name) noexcept override { Calls().unlinkat(location_.dir.get(), name.c_str(), 0); }

  std::uint64_t Seed() override {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 32);
  }

 private:
  const LockedFile::Location& location_;
  const struct stat* old_;
};

}  // namespace

void LockedFile::Replace(std::string_view content) const {
  if (location_->name.empty()) ThrowErrno(EISDIR);
  struct stat old;
  // A link planted since the lock was taken is replaced itself, and its own
  // owner and mode (always 0777) are never taken over.
  const bool exists = location_->Stat(old) && !S_ISLNK(old.st_mode);
  if (exists) {
    if (S_ISDIR(old.st_mode)) ThrowErrno(EISDIR);
    // A plain create of a file this user may not write is refused; so is this.
    if (Calls().faccessat(location_->dir.get(), location_->name.c_str(), W_OK, AT_EACCESS) != 0) {
      ThrowErrno(errno);
    }
  }
  // A replace never changes the owner, and a folder that takes no new file
  // is no obstacle: the file is rewritten in place then, as a plain write
  // would, if it opens for writing.
  if (!exists || !S_ISREG(old.st_mode) || CanKeepOwner(old)) {
    PosixTarget target(*location_, exists ? &old : nullptr);
    if (ReplaceAtomically(target, content)) return;
    if (!exists || !S_ISREG(old.st_mode)) ThrowErrno(EACCES);  // as a plain create in that folder
  }
  PosixFile file = location_->Open(O_WRONLY);
  RewriteInPlace(file, content);
}

// Each entry calls the system through the program's own function, so that
// the system's function is looked up when it is first called, not when the
// program starts: most runs need only a few of them.
PosixCalls& Calls() {
  static PosixCalls calls{
      [](int dir_fd, const char* path, int flags, mode_t mode) { return ::openat(dir_fd, path, flags, mode); },
      [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); },
      [](int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](int from_dir, const char* from, int to_dir, const char* to) { return ::renameat(from_dir, from, to_dir, to); },
      [](int dir_fd, const char* path, int flags) { return ::unlinkat(dir_fd, path, flags); },
      [](int fd, struct stat* st) { return ::fstat(fd, st); },
      [](int dir_fd, const char* path, struct stat* st, int flags) { return ::fstatat(dir_fd, path, st, flags); },
      [](int dir_fd, const char* path, char* buffer, size_t size) { return ::readlinkat(dir_fd, path, buffer, size); },
      [](int dir_fd, const char* path, int mode, int flags) { return ::faccessat(dir_fd, path, mode, flags); },
      [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
      [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
      [](int fd, int operation) { return ::flock(fd, operation); },
      // Closed on exec, as every descriptor the program makes: a browser
      // that the browser program starts must hold none of its folders.
      [](int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); },
      [](int fd) { return ::fdopendir(fd); },
      [](DIR* dir) { return ::readdir(dir); },
      [](DIR* dir) { return ::closedir(dir); },
      [](int fd, off_t offset, off_t length) {
        int failure;
        do {
          failure = ::posix_fallocate(fd, offset, length);
        } while (failure == EINTR);
        errno = failure;
        return failure == 0 ? 0 : -1;
      },
      [](int fd, off_t length) { return ::ftruncate(fd, length); },
      [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
#ifdef __linux__
      [](int fd, void* value, size_t size) { return ::fgetxattr(fd, "system.posix_acl_access", value, size); },
      [](int fd, const void* value, size_t size) { return ::fsetxattr(fd, "system.posix_acl_access", value, size, 0); },
#else
      [](int, void*, size_t) -> ssize_t {
        errno = ENOTSUP;
        return -1;
      },
      [](int, const void*, size_t) {
        errno = ENOTSUP;
        return -1;
      },
#endif
  };
  return calls;
}

}  // namespace scores::platform
