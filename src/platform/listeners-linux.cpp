// One thread's wait on many listening sockets (poll, woken by an eventfd),
// the descriptor limit that many of them need, and the kind of file system
// a shelf's scan is about to enter. Sockets, no step of a
// table's rewrite: made with direct calls, as web_platform-linux.cpp's are.

#include <dirent.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/posix_layer.h"
#include "platform/web_platform.h"

namespace scores::platform {
namespace {

// How long a wait rests where the process has no descriptor left: the
// connections stay queued meanwhile, and no thread spins on them.
constexpr int kRestMilliseconds = 100;
// Connections taken from one socket at a time, so that one flooded origin
// does not keep the others waiting.
constexpr int kMostAtOnce = 32;

}  // namespace

struct Listeners::State {
  std::mutex mutex;
  std::vector<Descriptor> sockets;
  Descriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  bool stopped = false;
  bool resting = false;  // the last wait ran out of descriptors
};

Listeners::Listeners() : state_(std::make_unique<State>()) {
  if (state_->wake.get() < 0) ThrowErrno(errno);
}

Listeners::~Listeners() = default;

void Listeners::Add(std::uintptr_t listening_socket) {
  const std::lock_guard hold(state_->mutex);
  state_->sockets.emplace_back(static_cast<int>(listening_socket));
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = ::write(state_->wake.get(), &one, sizeof one);
}

void Listeners::Stop() {
  const std::lock_guard hold(state_->mutex);
  state_->stopped = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = ::write(state_->wake.get(), &one, sizeof one);
}

std::optional<std::vector<Listeners::Accepted>> Listeners::Wait() {
  std::vector<pollfd> watched;
  bool resting = false;
  {
    const std::lock_guard hold(state_->mutex);
    if (state_->stopped) return std::nullopt;
    watched.push_back({state_->wake.get(), POLLIN, 0});
    resting = std::exchange(state_->resting, false);
    // A socket added later is watched from the next wait on: its addition
    // wakes this one.
    if (!resting) {
      for (const Descriptor& socket : state_->sockets) watched.push_back({socket.get(), POLLIN, 0});
    }
  }
  if (::poll(watched.data(), watched.size(), resting ? kRestMilliseconds : -1) < 0) {
    const std::lock_guard hold(state_->mutex);
    state_->resting = errno != EINTR;  // out of memory for the wait itself: a rest, then again
    return std::vector<Accepted>();
  }
  if (watched.front().revents != 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(watched.front().fd, &count, sizeof count);
  }
  std::vector<Accepted> accepted;
  for (std::size_t i = 1; i < watched.size(); ++i) {
    if (watched[i].revents == 0) continue;
    for (int taken = 0; taken < kMostAtOnce; ++taken) {
      sockaddr_storage address{};
      socklen_t size = sizeof address;
      const int socket =
          ::accept4(watched[i].fd, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (socket >= 0) {
        accepted.push_back(
            {static_cast<std::uintptr_t>(socket), std::string(reinterpret_cast<const char*>(&address), size)});
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        const std::lock_guard hold(state_->mutex);
        state_->resting = true;
      }
      break;  // EAGAIN: no more for now
    }
  }
  const std::lock_guard hold(state_->mutex);
  if (state_->stopped) {
    for (const Accepted& connection : accepted) ::close(static_cast<int>(connection.socket));
    return std::nullopt;
  }
  return accepted;
}

std::uint16_t LocalPort(std::uintptr_t socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) ThrowErrno(errno);
  return ntohs(address.sin_port);
}

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);  // where it is refused, the limit as it was stands
}

bool DescriptorsToSpare(std::size_t count) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur == RLIM_INFINITY) return true;
  DIR* open = ::opendir("/proc/self/fd");
  if (open == nullptr) return false;  // not even one more
  std::size_t in_use = 0;
  while (const dirent* entry = ::readdir(open)) in_use += entry->d_name[0] != '.';
  ::closedir(open);
  return in_use + count <= limit.rlim_cur;
}

bool InPseudoFileSystem(const std::string& folder) {
  struct statfs system {};
  if (::statfs(folder.c_str(), &system) != 0) return false;
  // devtmpfs is not among them: it reports itself as tmpfs, as /tmp does.
  // Its devices are no plain files, so a scan lists none of them, and its
  // links (/dev/fd) lead into proc.
  static constexpr decltype(system.f_type) kPseudo[] = {
      PROC_SUPER_MAGIC, SYSFS_MAGIC,    DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,
      SECURITYFS_MAGIC, TRACEFS_MAGIC,  BPF_FS_MAGIC,       PSTOREFS_MAGIC,     EFIVARFS_MAGIC,      SELINUX_MAGIC,
      SMACK_MAGIC,      BINFMTFS_MAGIC, NSFS_MAGIC,         DEVMEM_MAGIC,
  };

  return std::find(std::begin(kPseudo), std::end(kPseudo), system.f_type) != std::end(kPseudo);
}

}  // namespace scores::platform
