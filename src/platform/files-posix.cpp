// Reading and replacing files on POSIX systems. A file is never rewritten in
// place: the new content goes to a temporary file beside the target, is
// flushed, and is renamed over the target, so that a crash, a full disk or a
// refused write leaves the old file whole.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "platform/temp_name.h"

namespace scores::platform {
namespace {

int OpenCall(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

[[noreturn]] void ThrowErrno() { throw IoError(IoNumber(errno)); }

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links to the file that a write must replace, so that the
// link itself stays a link. A dangling link gives the path it points to.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) ThrowErrno();
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : DirectoryOf(path) + target;
  }
  throw IoError(IoNumber(ELOOP));
}

void WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = Calls().write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A temporary file that is removed again unless it was renamed into place.
class TempFile {
 public:
  TempFile(const std::string& directory, mode_t mode) {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = directory + TempFileName(seed);
      fd_ = Calls().open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) ThrowErrno();
    // The mode given to open is cut by the umask; a replaced file keeps its bits.
    if (::fchmod(fd_, mode) != 0) Fail();
  }
  ~TempFile() {
    if (fd_ >= 0) Calls().close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(std::string_view content) {
    try {
      WriteAll(fd_, content);
    } catch (...) {
      Calls().close(std::exchange(fd_, -1));
      throw;
    }
    if (Calls().fsync(fd_) != 0) Fail();
    if (Calls().close(std::exchange(fd_, -1)) != 0) Fail();
  }

  void RenameTo(const std::string& target) {
    if (Calls().rename(path_.c_str(), target.c_str()) != 0) Fail();
    path_.clear();
  }

 private:
  [[noreturn]] void Fail() {
    const int saved = errno;
    if (fd_ >= 0) Calls().close(std::exchange(fd_, -1));
    throw IoError(IoNumber(saved));
  }

  std::string path_;
  int fd_ = -1;
};

// Makes the rename itself survive a power loss. The new content is already
// in place when this runs, so a directory that cannot be flushed is no error.
void SyncDirectory(const std::string& directory) {
  const int fd = Calls().open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Calls().fsync(fd);
  Calls().close(fd);
}

}  // namespace

PosixCalls& Calls() {
  static PosixCalls calls{OpenCall, ::read, ::write, ::fsync, ::close, ::rename};
  return calls;
}

int IoNumber(int errnum) {
  switch (errnum) {
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case EROFS: return 5;
    case ENOSPC: case EDQUOT: return kDiskFull;
    default: return errnum;
  }
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadFile(const std::string& path) {
  const int fd = Calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) ThrowErrno();
  std::string content;
  struct stat st;
  // One read of the size the file has, into a buffer one byte larger so that
  // the end shows without a second buffer; it grows only if the file does.
  std::size_t chunk = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  for (;;) {
    const std::size_t used = content.size();
    content.resize(used + chunk);
    const ssize_t got = Calls().read(fd, content.data() + used, chunk);
    if (got < 0 && errno == EINTR) {
      content.resize(used);
      continue;
    }
    if (got < 0) {
      const int saved = errno;
      Calls().close(fd);
      throw IoError(IoNumber(saved));
    }
    content.resize(used + static_cast<std::size_t>(got));
    if (got == 0) break;
    const std::size_t spare = content.capacity() - content.size();
    chunk = spare > 0 ? spare : content.size();
  }
  if (Calls().close(fd) != 0) ThrowErrno();
  return content;
}

void ReplaceFile(const std::string& requested_path, std::string_view content) {
  const std::string path = ResolveLinks(requested_path);
  if (path.ends_with('/')) throw IoError(IoNumber(EISDIR));
  mode_t mode;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoError(IoNumber(EISDIR));
    // A plain create of a file this user may not write is refused; so is this.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno();
    mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode = 0666 & ~CurrentUmask();
  } else {
    ThrowErrno();
  }
  const std::string directory = DirectoryOf(path);
  TempFile temp(directory, mode);
  temp.Write(content);
  temp.RenameTo(path);
  SyncDirectory(directory);
}

void RemoveStaleTemporaries(int dir_fd) {
  const int listing_fd = ::dup(dir_fd);
  if (listing_fd < 0) return;
  DIR* dir = ::fdopendir(listing_fd);
  if (dir == nullptr) {
    ::close(listing_fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempFileName(entry->d_name)) ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace scores::platform
