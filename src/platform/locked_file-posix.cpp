// The one file of a command on POSIX systems: found, locked, read and
// replaced through its directory, so that no step follows a name that
// changed underneath it. A file is never rewritten in place: the new content
// goes to a temporary file beside it, is flushed, and is renamed over it, so
// that a crash, a full disk or a refused write leaves the old file whole.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "common/error.h"
#include "common/file_path.h"
#include "platform/platform.h"
#include "platform/posix_layer.h"
#include "platform/temp_name.h"

namespace scores::platform {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr std::size_t kPartSize = 64 * 1024;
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

void WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = Calls().write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Whether a link stands at the name of the found place now, one that may be
// followed; a link that may not be followed raises error 5.
bool LinkAppeared(const FoundPlace& found) {
  struct stat st;
  if (found.name.empty() || Calls().fstatat(found.dir.get(), found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(st.st_mode)) {
    return false;
  }
  RequireFollowable(found.dir.get(), st);
  return true;
}

// A temporary file beside the target, removed again unless it was renamed
// into place.
class TempFile {
 public:
  explicit TempFile(int dir_fd) : dir_fd_(dir_fd) {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TempFileName(seed);
      file_.Reset(Calls().openat(dir_fd_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (file_.get() >= 0 || errno != EEXIST) break;
    }
    if (file_.get() < 0) {
      const int failure = errno;
      name_.clear();
      ThrowErrno(failure);
    }
  }
  ~TempFile() {
    file_.Reset();
    if (!name_.empty()) Calls().unlinkat(dir_fd_, name_.c_str(), 0);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Gives the file the owner, group and permission bits of the one it
  // replaces. A user who is not in the old file's group cannot give it that
  // group; such a file was writable for everybody, and stays so.
  void TakeOver(const struct stat& old) {
    const bool root = ::geteuid() == 0;
    if (Calls().fchown(file_.get(), root ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) {
      ThrowErrno(errno);
    }
    if (Calls().fchmod(file_.get(), old.st_mode & 0777) != 0) ThrowErrno(errno);
  }

  void Write(std::string_view content) {
    WriteAll(file_.get(), content);
    if (Calls().fsync(file_.get()) != 0) ThrowErrno(errno);
    if (Calls().close(file_.Release()) != 0) ThrowErrno(errno);
  }

  void RenameTo(const std::string& target) {
    if (Calls().renameat(dir_fd_, name_.c_str(), dir_fd_, target.c_str()) != 0) ThrowErrno(errno);
    name_.clear();
  }

 private:
  int dir_fd_;
  std::string name_;
  Descriptor file_;
};

}  // namespace

struct LockedFile::Place {
  Descriptor dir;  // closing it also gives up the lock
  std::string name;

  // The name's state; false where nothing stands at it.
  bool Stat(struct stat& st) const {
    if (Calls().fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno != ENOENT) ThrowErrno(errno);
    return false;
  }

  // The file opened for reading, and its state: a plain file only, refused
  // without waiting on a pipe or a device (neither the check nor the open can
  // block).
  Descriptor OpenForReading(struct stat& st) const {
    if (name.empty()) ThrowErrno(EISDIR);
    if (!Stat(st)) ThrowErrno(ENOENT);
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);
    Descriptor file(Calls().openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.get() < 0) ThrowErrno(errno);
    if (Calls().fstat(file.get(), &st) != 0) ThrowErrno(errno);
    if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);  // swapped for something else since it was looked at
    return file;
  }
};

LockedFile::LockedFile(const Folder& folder, const std::string& name) : place_(std::make_unique<Place>()) {
  const std::string path = JoinPath(".", name, '/');
  for (int walk = 1;; ++walk) {
    FoundPlace found = FindPlace(folder.handle().dir.get(), path);
    // A table named like a temporary file would be taken for one and removed.
    if (IsTempFileName(found.name)) throw IoError(3);
    LockOrThrow(found.dir.get());
    // A link planted at the name while this run waited for the lock may lead
    // into another directory, whose lock this run must hold instead: walk
    // again (closing the directory gives its lock up).
    if (!LinkAppeared(found)) {
      place_->dir = std::move(found.dir);
      place_->name = std::move(found.name);
      break;
    }
    if (walk == kMostWalks) ThrowErrno(EACCES);
  }
  RemoveStaleTemporaries(place_->dir.get());
}

LockedFile::~LockedFile() = default;

bool LockedFile::Exists() const {
  if (place_->name.empty()) return false;
  struct stat st;
  return place_->Stat(st) && !S_ISDIR(st.st_mode);
}

std::string LockedFile::Read() const {
  struct stat st;
  Descriptor file = place_->OpenForReading(st);
  std::string content;
  // One read of the size the file has, into a buffer one byte larger so that
  // the end shows without a second buffer; it grows only if the file does.
  std::size_t chunk = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  for (;;) {
    const std::size_t used = content.size();
    ssize_t got = 0;
    int error = 0;
    content.resize_and_overwrite(used + chunk, [&](char* bytes, std::size_t) {
      got = Calls().read(file.get(), bytes + used, chunk);
      if (got < 0) error = errno;
      return used + (got > 0 ? static_cast<std::size_t>(got) : 0);
    });
    if (got < 0 && error == EINTR) continue;
    if (got < 0) ThrowErrno(error);
    if (got == 0) break;
    const std::size_t spare = content.capacity() - content.size();
    chunk = spare > 0 ? spare : content.size();
  }
  if (Calls().close(file.Release()) != 0) ThrowErrno(errno);
  return content;
}

void LockedFile::ReadInParts(const std::function<bool(std::string_view)>& take) const {
  struct stat st;
  Descriptor file = place_->OpenForReading(st);
  // Left unset: read fills what is used, and no page is touched for nothing.
  const auto part = std::make_unique_for_overwrite<char[]>(kPartSize);
  for (;;) {
    const ssize_t got = Calls().read(file.get(), part.get(), kPartSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno(errno);
    if (got == 0 || !take(std::string_view(part.get(), static_cast<std::size_t>(got)))) break;
  }
  if (Calls().close(file.Release()) != 0) ThrowErrno(errno);
}

void LockedFile::Replace(std::string_view content) const {
  if (place_->name.empty()) ThrowErrno(EISDIR);
  struct stat old;
  // A link planted since the lock was taken is replaced itself, and its own
  // owner and mode (always 0777) are never taken over.
  const bool exists = place_->Stat(old) && !S_ISLNK(old.st_mode);
  if (exists) {
    if (S_ISDIR(old.st_mode)) ThrowErrno(EISDIR);
    // A plain create of a file this user may not write is refused; so is this.
    if (Calls().faccessat(place_->dir.get(), place_->name.c_str(), W_OK, AT_EACCESS) != 0) {
      ThrowErrno(errno);
    }
  }
  TempFile temp(place_->dir.get());
  if (exists) temp.TakeOver(old);
  temp.Write(content);
  temp.RenameTo(place_->name);
  // Makes the rename itself survive a power loss. The new content is already
  // in place when this runs, so a directory that cannot be flushed is no error.
  Calls().fsync(place_->dir.get());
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
      [](int fd) { return ::dup(fd); },
      [](int fd) { return ::fdopendir(fd); },
      [](DIR* dir) { return ::readdir(dir); },
      [](DIR* dir) { return ::closedir(dir); },
  };
  return calls;
}

}  // namespace scores::platform
