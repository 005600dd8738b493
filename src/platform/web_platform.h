#pragma once

// What the browser program asks of the operating system besides what a run
// of the program asks (platform.h). One implementation per platform; linked
// into the browser program only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace scores::platform {

// A plain file of a folder, open for reading, for serving a folder's files:
// the name is found as a run finds its file (kept inside a confined folder),
// and anything but a plain file is refused without waiting on it (a
// directory with error 5 too, so that no folder is ever listed).
class ReadableFile {
 public:
  ReadableFile(const Folder& folder, const std::string& name);
  ~ReadableFile();
  ReadableFile(ReadableFile&&) noexcept;
  ReadableFile& operator=(ReadableFile&&) noexcept;

  // The size the file had when it was opened.
  std::uint64_t Size() const;
  // Up to size bytes from the offset; 0 at the end.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;
  // The file's first bytes, at most `most` of them (fewer where it ends).
  std::string ReadStart(std::size_t most) const;

  struct Handle;  // the platform's own

 private:
  std::unique_ptr<Handle> handle_;
};

// Kept tables: where a game's folder cannot be written (a read-only file
// system, a CD image, a collection of another user's), its tables are kept in
// a folder of the user's own instead.

// The folder for the game folder (its real path): under $XDG_DATA_HOME, or
// ~/.local/share, "scores-web/" and the SHA-256 of the path in hex. Nothing
// where the user has no home.
std::optional<std::string> KeptFolderPath(const std::string& game_folder);
// It, confined and finding names whatever their case as the game's folder
// does (NameCase::kAsWindows), where it exists; nothing where it does not. Made (mode 0700,
// with the folders above it that are missing) by MakeKeptFolder. Either is
// refused with error 5 where it or "scores-web" above it is a link or not the
// user's own.
std::optional<Folder> OpenKeptFolder(const std::string& path);
// MakeKeptFolder also writes into it, once, the file kKeptForName
// (temp_name.h) that holds the game folder's path and a line feed, so that a
// player looking through the kept folders sees whose tables each holds.
Folder MakeKeptFolder(const std::string& path, const std::string& game_folder);
// Makes the folders on the way to the name inside the confined folder (a
// folder there in another case is taken where the folder finds any case).
void MakeFoldersFor(const Folder& folder, const std::string& name);

// Saves: a game's shared objects, kept where Ruffle's desktop player keeps
// those of a local movie.

// The game's save folder, $XDG_DATA_HOME (or ~/.local/share)
// "/scores-web/SharedObjects/localhost" and the game folder's real path, or
// the folder `below` it ("a/b"), confined. Made (0700, with those above it
// that are missing) where `make`; else nothing where it is missing. Refused
// with error 5 where a folder from "scores-web" on is a link or not the
// user's own; without a home, an Error that says so.
std::optional<Folder> OpenSaveFolder(const std::string& game_folder, const std::string& below, bool make);

// The shelves' lists of the games played last: the folder $XDG_DATA_HOME
// (or ~/.local/share) "/scores-web/recent", confined, and the name in it of
// the shelf folder's (its real path's) list, the SHA-256 of the path in
// hex. Made (0700) where `make`; else nothing where it is missing, or where
// the user has no home. Refused with error 5 where "scores-web" or "recent"
// is a link or not the user's own.
struct RecentFile {
  Folder folder;
  std::string name;
};
std::optional<RecentFile> OpenRecentFile(const std::string& shelf_folder, bool make);

// A plain file below a folder: its path there ("a/b.sol") and when it last
// changed (seconds since 1970).
struct PlainFile {
  std::string path;
  std::int64_t changed = 0;
  bool operator<(const PlainFile& other) const { return path < other.path; }
};

// The plain files below the folder, at most `depth` folders deep and at most
// `most` of them, sorted by path; links, devices and what cannot be read are
// passed over.
std::vector<PlainFile> PlainFilesBelow(const Folder& folder, int depth, std::size_t most);

// Where other players keep the saves of a local game: each folder that
// exists of Ruffle's desktop player
// ($XDG_DATA_HOME/ruffle/SharedObjects/localhost/GAME) and of Flash Player
// (~/.macromedia/Flash_Player/#SharedObjects/ANY/localhost/GAME), for each
// spelling of the game folder's real path (GAME). Each is opened without
// following a link below the data or home folder, and must be the user's
// own; one that is not is passed over. With the path it was found at.
struct FoundFolder {
  std::string path;
  Folder folder;
  bool ruffle = false;  // Ruffle's desktop player's (else Flash Player's)
};
std::vector<FoundFolder> OtherPlayersSaveFolders(const std::vector<std::string>& game_folder_spellings);

// Whether the folder that holds the named file, found as a command finds it
// in the confined folder, is one of the folders at the paths or lies below
// one of them: compared by the folders' identity, from that folder up to the
// confined folder itself. False where that folder cannot be found (the
// command then reports why).
bool HeldWithin(const Folder& folder, const std::string& name, const std::vector<std::string>& paths);

// The user's home folders: $HOME where it is an absolute path, and the
// password entry's home where it is another; none where neither is known.
std::vector<std::string> HomeFolders();

// Whether a command could write the named file in the folder at all: not
// where the folder's file system is read-only, nor where neither the file
// (where it exists) nor the folder that holds it may be written by this
// user. A name the folder refuses counts as writable: the command then
// reports it as it would anyway.
bool CanWrite(const Folder& folder, const std::string& name);

// The names of the plain files right in the folder (no link, no folder, no
// device), sorted, at most `most` of them: what the page's panel of tables
// looks through.
std::vector<std::string> PlainFiles(const Folder& folder, std::size_t most);

// A port in use, numbered as Windows numbers the condition (WSAEADDRINUSE).
inline constexpr int kPortInUse = 10048;

// Ends both directions of a connected socket that another thread serves, so
// that its reader sees the end and closes it. Nothing is closed here.
void ShutDownSocket(std::uintptr_t socket);
// Closes a socket the server library handed back.
void CloseSocket(std::uintptr_t socket);

// A TCP socket listening on 127.0.0.1 only, at the port or (0) at a free one,
// that no other socket may share. On POSIX it takes a port whose last server
// has just stopped (address reuse), but never one another socket listens on
// (no port reuse). A port in use is error kPortInUse. The server library
// takes it over.
class ListeningSocket {
 public:
  explicit ListeningSocket(std::uint16_t port);
  ~ListeningSocket();
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

  std::uint16_t port() const { return port_; }
  // The system's handle, for the library; it closes it from then on.
  std::uintptr_t Release();

 private:
  std::intptr_t socket_ = -1;
  std::uint16_t port_ = 0;
};

// Connections arriving on many listening sockets, waited for by one thread,
// so that a server of many origins (a shelf's games, each on a port of its
// own) needs no thread for each. Add and Stop may be called from any thread.
class Listeners {
 public:
  Listeners();
  ~Listeners();  // closes the listening sockets
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;

  // Takes the listening socket over; its connections come from the next
  // Wait on.
  void Add(std::uintptr_t listening_socket);

  struct Accepted {
    std::uintptr_t socket = 0;  // close-on-exec
    std::string address;        // the peer's, as the system gives it
  };
  // Waits until connections come on any of them (or one is added): the
  // connections; nothing once stopped. Where the process has no descriptor
  // left, they wait in the system's queue, and this waits a moment before
  // it takes them.
  std::optional<std::vector<Accepted>> Wait();
  // Wakes Wait for good.
  void Stop();

  struct State;  // the platform's own

 private:
  std::unique_ptr<State> state_;
};

// The port a connected socket came to on this machine: which origin the
// connection is for.
std::uint16_t LocalPort(std::uintptr_t socket);

// Whether the process may open at least `count` more descriptors.
bool DescriptorsToSpare(std::size_t count);

// Whether the folder (links followed) lies on a file system of the kernel's
// own making (proc, sysfs, devpts, cgroup, debugfs, securityfs, tracefs,
// bpf ...), which a scan of a user's games never enters: its
// entries are other processes' files, devices and endless trees. A folder
// that cannot be looked at counts as none.
bool InPseudoFileSystem(const std::string& folder);

// Raises the process's soft limit of open descriptors to its hard limit: a
// shelf holds a listening socket for each game it opened, and each browser
// tab holds a few connections. (The browser it starts keeps the limit the
// process was given: this is called after.)
void RaiseDescriptorLimit();

// The path of this program's file.
std::string ProgramFile();

// Bytes from the system's cryptographic random source.
std::string RandomBytes(std::size_t count);

// SIGINT, SIGTERM and SIGHUP (on Windows, Ctrl+C and the console's closing) held
// back from the moment this is made, in this thread and every thread it
// starts later, so that Wait can take them.
class StopSignals {
 public:
  StopSignals();
  // Until one arrives.
  void Wait() const;
};

// Opens the address in the user's browser without putting it on any command
// line (where other users could read it): through a page only this user can
// read, which forwards to it and is removed when the object goes. The
// browser starter runs beside the server, which never waits for it; it
// starts with the default disposition of every signal and none held back,
// and its output goes to a private file. A missing browser is no error: the
// warning tells what went wrong at once (empty when the starter was
// started); a starter that fails later says so on standard error, in one
// line with what it said.
class BrowserStart {
 public:
  explicit BrowserStart(const std::string& address);
  ~BrowserStart();
  BrowserStart(const BrowserStart&) = delete;
  BrowserStart& operator=(const BrowserStart&) = delete;

  const std::string& warning() const { return warning_; }

 private:
  std::string page_;
  std::string folder_;  // made for the page, where the user has no runtime folder
  std::string warning_;
};

}  // namespace scores::platform
