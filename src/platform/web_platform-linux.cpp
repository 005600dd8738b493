// The browser program's system calls on Linux (the program's own file is read
// from /proc/self/exe, the secret from getrandom). The served files are read
// with pread on the descriptor that the confined open gave; the socket, the
// signals, the browser starter and its forwarding page are no step of a
// table's rewrite. These calls stay outside the call table of posix_layer.h,
// which exists to fail a rewrite at any step; only the forwarding page's
// write goes through it, as it writes a file like the rewrite does.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "common/error.h"
#include "platform/posix_layer.h"
#include "platform/web_platform.h"

extern char** environ;

namespace scores::platform {

struct ReadableFile::Handle {
  Descriptor file;
  std::uint64_t size = 0;
};

ReadableFile::ReadableFile(const Folder& folder, const std::string& name) : handle_(std::make_unique<Handle>()) {
  const FoundLocation found = FindLocation(folder, name);
  if (found.name.empty()) ThrowErrno(EACCES);
  // A folder at the name is refused with error 5 (EISDIR), as a table is.
  handle_->file = OpenPlainFile(found.dir.get(), found.name, O_RDONLY, handle_->size);
}

ReadableFile::~ReadableFile() = default;
ReadableFile::ReadableFile(ReadableFile&&) noexcept = default;
ReadableFile& ReadableFile::operator=(ReadableFile&&) noexcept = default;

bool HeldWithin(const Folder& folder, const std::string& name, const std::vector<std::string>& paths) {
  const auto identity = [](const struct stat& st) { return std::make_pair(st.st_dev, st.st_ino); };
  std::vector<std::pair<dev_t, ino_t>> within;
  for (const std::string& path : paths) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) within.push_back(identity(st));
  }
  if (within.empty()) return false;
  struct stat top {};
  if (::fstat(folder.handle().dir.get(), &top) != 0) ThrowErrno(errno);
  std::optional<FoundLocation> found;
  try {
    found = FindLocation(folder, name);
  } catch (const Error&) {
    return false;
  }
  // Up through the real folders: a link inside the game's folder may lead
  // into another game's.
  constexpr int kMostFolders = 256;
  Descriptor at = std::move(found->dir);
  for (int up = 0; up < kMostFolders && at.get() >= 0; ++up) {
    struct stat st {};
    if (::fstat(at.get(), &st) != 0) ThrowErrno(errno);
    if (std::find(within.begin(), within.end(), identity(st)) != within.end()) return true;
    if (identity(st) == identity(top)) return false;
    Descriptor parent(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above {};
    if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0 || identity(above) == identity(st)) return false;
    at = std::move(parent);
  }
  return false;
}

std::vector<std::string> PlainFiles(const Folder& folder, std::size_t most) {
  const int fd = ::openat(folder.handle().dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(error);
  }
  std::vector<std::string> names;
  while (names.size() < most) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    struct stat st;
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Adds the plain files below the folder at dir (a descriptor it takes over),
// their names after `shown`.
void AddPlainFilesBelow(int dir, const std::string& shown, int depth, std::size_t most, std::vector<PlainFile>& names) {
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return;
  }
  while (names.size() < most) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      names.push_back(PlainFile{shown + name, static_cast<std::int64_t>(st.st_mtime)});
    } else if (S_ISDIR(st.st_mode) && depth > 0) {
      const int below = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below >= 0) AddPlainFilesBelow(below, shown + name + "/", depth - 1, most, names);
    }
  }
  ::closedir(listing);
}

}  // namespace

std::vector<PlainFile> PlainFilesBelow(const Folder& folder, int depth, std::size_t most) {
  const int fd = ::openat(folder.handle().dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  std::vector<PlainFile> names;
  AddPlainFilesBelow(fd, "", depth, most, names);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadableFile::ReadStart(std::size_t most) const {
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(handle_->size, most)), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = ReadAt(got, bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

std::uint64_t ReadableFile::Size() const { return handle_->size; }

std::size_t ReadableFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  for (;;) {
    const ssize_t got = ::pread(handle_->file.get(), buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) ThrowErrno(errno);
  }
}

ListeningSocket::ListeningSocket(std::uint16_t port) {
  // Not blocking: one thread takes the connections of many such sockets.
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) ThrowErrno(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A port named again right after a stop is taken, though the browser's
  // connections to the server that stopped linger; Linux still refuses a
  // second listener on it (SO_REUSEPORT is what would share it).
  const int reuse = 1;
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) ThrowErrno(errno);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EADDRINUSE) throw Error(kPortInUse, "the port is in use");
    ThrowErrno(errno);
  }
  if (::listen(socket.get(), SOMAXCONN) != 0) ThrowErrno(errno);
  socklen_t size = sizeof address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) ThrowErrno(errno);
  port_ = ntohs(address.sin_port);
  socket_ = socket.Release();
}

void ShutDownSocket(std::uintptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

void CloseSocket(std::uintptr_t socket) { ::close(static_cast<int>(socket)); }

ListeningSocket::~ListeningSocket() {
  if (socket_ >= 0) ::close(static_cast<int>(socket_));
}

std::uintptr_t ListeningSocket::Release() { return static_cast<std::uintptr_t>(std::exchange(socket_, -1)); }

std::string ProgramFile() {
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) throw IoError(failed.value() == ENOENT ? 2 : IoNumber(failed.value()));
  return path.string();
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t got = 0; got < count;) {
    const ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The terminal closing (a desktop entry starts the server in one) ends it
  // as Ctrl-C does.
  sigaddset(&set, SIGHUP);
  return set;
}

// The folder for the forwarding page: the user's runtime folder, which only
// the user can enter; else a new folder of the user's own in the temporary
// folder.
std::string PrivateFolder(std::string& made) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') return runtime;
  std::string pattern = (std::filesystem::temp_directory_path() / "scores-web-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ThrowErrno(errno);
  made = pattern;
  return pattern;
}

std::string ForwardingPage(const std::string& address) {
  // The address holds no character that HTML or a URL would take as markup.
  return "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0; url=" + address +
         "\"><title>scores-web</title><a href=\"" + address + "\">" + address + "</a>\n";
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopSignals::Wait() const {
  const sigset_t set = StopSet();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
}

namespace {

// The starter's output, in a file of the private folder that is gone from
// the folder at once: no pipe that a browser it starts would inherit.
Descriptor PrivateOutput(const std::string& folder) {
  const std::string name = folder + "/scores-web-" + std::to_string(::getpid()) + ".out";
  Descriptor out(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() >= 0) ::unlink(name.c_str());
  return out;
}

// Waits for the starter beside the server and, where it failed, says so in
// one line with the first line of what it said.
void WatchStarter(pid_t child, int out) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // xdg-open ends 3 where it found no browser to start: its own words then
  // name the tools it tried, which say nothing to a player.
  constexpr int kNoBrowser = 3;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoBrowser) {
    std::fprintf(stderr, "scores-web: no browser found: open the address above yourself\n");
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    char said[512] = {};
    const ssize_t got = out >= 0 ? ::pread(out, said, sizeof said - 1, 0) : 0;
    std::string line(said, got > 0 ? static_cast<std::size_t>(got) : 0);
    line = OneLine(line.substr(0, line.find('\n')));
    std::fprintf(stderr, "scores-web: no browser opened: xdg-open failed%s%s; open the address above\n",
                 line.empty() ? "" : ": ", line.c_str());
  }
  if (out >= 0) ::close(out);
}

}  // namespace

BrowserStart::BrowserStart(const std::string& address) {
  std::string folder;
  try {
    folder = PrivateFolder(folder_);
    page_ = folder + "/scores-web-" + std::to_string(::getpid()) + ".html";
    Descriptor file(::open(page_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
      const int failure = errno;
      page_.clear();
      ThrowErrno(failure);
    }
    PosixFile page(std::move(file));
    WriteAll(page, ForwardingPage(address));
    page.Close();
  } catch (const Error& error) {
    warning_ = "could not write the page that opens the browser: " + error.text();
    return;
  }
  Descriptor out = PrivateOutput(folder);
  char* argv[] = {const_cast<char*>("xdg-open"), page_.data(), nullptr};
  // The server holds SIGINT, SIGTERM and SIGHUP back and ignores SIGPIPE and
  // SIGXFSZ; the browser it may start inherits none of that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (out.get() >= 0) {
    posix_spawn_file_actions_adddup2(&files, out.get(), 1);
    posix_spawn_file_actions_adddup2(&files, out.get(), 2);
  }
  // Nothing else reaches the browser: every descriptor the program makes is
  // closed on exec, and one it was started with (a pipe of whatever started
  // it) is the browser's business no more than the server's.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xdg-open", &files, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    warning_ = "no browser opened: xdg-open is missing (Debian: apt-get install xdg-utils); open the address above";
    return;
  }
  std::thread(WatchStarter, child, out.Release()).detach();
}

BrowserStart::~BrowserStart() {
  if (!page_.empty()) ::unlink(page_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

}  // namespace scores::platform
