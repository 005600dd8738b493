// Finding the directory that really holds a file, one name at a time, so
// that every later step works on that directory and a name in it, and no
// link is followed that the system would refuse to follow in a shared
// directory.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "common/file_path.h"
#include "platform/posix_layer.h"

namespace scores::platform {
namespace {

constexpr int kMostLinks = 40;  // as the kernel allows before ELOOP

// The names of a path, last name first, so that the next one is at the back.
void PushNames(std::string_view path, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) names.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  // A path that ends in a separator names a directory: an empty last name.
  if (!path.empty() && path.back() == '/' && pending.empty()) names.emplace_back();
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

// The directory at the path, relative to the one open as at.
Descriptor OpenDirectory(int at, const char* path, int flags) {
  const int fd = Calls().openat(at, path, O_DIRECTORY | O_CLOEXEC | flags, 0);
  if (fd < 0) ThrowErrno(errno);
  return Descriptor(fd);
}

Descriptor PassThrough(int at, const char* path, int flags = 0) {
  return OpenDirectory(at, path, kPassThrough | flags);
}

// The location found, with its directory opened again for reading.
FoundLocation Found(const Descriptor& dir, std::string name) {
  return {OpenDirectory(dir.get(), ".", O_RDONLY), std::move(name)};
}

// The state of the entry at the name; false where nothing is there. Where
// names are found whatever their case, a name missing as spelled becomes
// the entry it means.
bool StatEntry(int dir_fd, std::string& name, struct stat& st, bool any_case) {
  if (Calls().fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT) ThrowErrno(errno);
  if (!any_case) return false;
  std::string entry = EntryAnyCase(dir_fd, name);
  if (entry == name) return false;
  name = std::move(entry);
  if (Calls().fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT) ThrowErrno(errno);
  return false;  // gone since it was listed: made anew under its spelling
}

std::string ReadLink(int dir_fd, const char* name, const struct stat& link) {
  std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
  const ssize_t length = Calls().readlinkat(dir_fd, name, target.data(), target.size());
  if (length < 0) ThrowErrno(errno);
  // A link that grew since it was looked at is read again by the caller's
  // next step; what was read is used as it stands.
  target.resize(static_cast<std::size_t>(length));
  return target;
}

}  // namespace

void RequireFollowable(int dir_fd, const struct stat& link) {
  struct stat dir;
  if (Calls().fstat(dir_fd, &dir) != 0) ThrowErrno(errno);
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) ThrowErrno(EACCES);
}

std::string ConfinedName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.starts_with('/')) ThrowErrno(EACCES);
  return name;
}

Descriptor OpenPlainFile(int dir_fd, const std::string& name, int access, std::uint64_t& size) {
  struct stat st;
  if (Calls().fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) ThrowErrno(errno);
  if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
  if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);
  Descriptor file(Calls().openat(dir_fd, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  if (file.get() < 0) ThrowErrno(errno);
  if (Calls().fstat(file.get(), &st) != 0) ThrowErrno(errno);
  if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);  // swapped for something else since it was looked at
  size = static_cast<std::uint64_t>(st.st_size);
  return file;
}

FoundLocation FindLocation(const Folder& folder, const std::string& name) {
  const WalkRules& rules = folder.handle().rules;
  return FindLocation(folder.handle().dir.get(), JoinPath(".", rules.confined ? ConfinedName(name) : name, '/'), rules);
}

FoundLocation FindLocation(int start, const std::string& path, WalkRules rules) {
  const bool confined = rules.confined;
  std::vector<std::string> pending;
  PushNames(path, pending);
  Descriptor dir = PassThrough(start, ".");
  int links = 0;
  int depth = 0;  // folders below the start
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name.empty() || name == "." || name == "..") {
      if (name == "..") {
        if (confined && depth == 0) ThrowErrno(EACCES);
        dir = PassThrough(dir.get(), "..");
        --depth;
      }
      if (last) return Found(dir, std::string());
      continue;
    }
    struct stat st;
    if (!StatEntry(dir.get(), name, st, rules.any_case)) {
      if (last) return Found(dir, std::move(name));  // to be created
      ThrowErrno(ENOENT);
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMostLinks) ThrowErrno(ELOOP);
      RequireFollowable(dir.get(), st);
      const std::string target = ReadLink(dir.get(), name.c_str(), st);
      if (target.starts_with('/')) {
        if (confined) ThrowErrno(EACCES);
        dir = PassThrough(AT_FDCWD, "/");
      }
      PushNames(target, pending);
      continue;
    }
    if (last) return Found(dir, std::move(name));
    dir = PassThrough(dir.get(), name.c_str(), O_NOFOLLOW);
    ++depth;
  }
  return Found(dir, std::string());
}
}  // namespace scores::platform
