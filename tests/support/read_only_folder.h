#pragma once

// A folder that this process cannot write, for as long as the object lives,
// on Linux: for root (whom no mode stops) a read-only bind mount of the
// folder over itself, in a mount namespace of the test process's own; for
// another user, mode 0555 on the folder and 0444 on the files in it. Either
// way nothing in it can be changed or added; at the end it is writable again.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace scores {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder), root_(::geteuid() == 0) {
    namespace fs = std::filesystem;
    if (!root_) {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms(0444));
      }
      fs::permissions(folder_, fs::perms(0555));
      return;
    }
    // Where "/" is no mount point (a chroot) it cannot be made private, and
    // the mount may show outside the test until its unmount at the end.
    static const bool own_namespace = [] {
      if (::unshare(CLONE_NEWNS) != 0) return false;
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
      return true;
    }();
    const char* at = folder_.c_str();
    if (!own_namespace || ::mount(at, at, nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, at, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      failure_ = std::string("cannot mount the folder read-only: ") + std::strerror(errno);
    }
  }
  ~ReadOnlyFolder() { Release(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Writable again, before the end.
  void Release() {
    namespace fs = std::filesystem;
    if (released_) return;
    released_ = true;
    if (root_) {
      // Lazily: a descriptor still open on it keeps seeing it read-only.
      if (failure_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
      return;
    }
    std::error_code ignored;
    fs::permissions(folder_, fs::perms(0755), ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ignored)) {
      if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms(0644), ignored);
    }
  }

  // Why it could not be made read-only, or empty.
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path folder_;
  bool root_;
  bool released_ = false;
  std::string failure_;
};

}  // namespace scores
