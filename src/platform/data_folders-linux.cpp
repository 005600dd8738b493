// The browser program's folders of the user's own under the XDG data home:
//  - where a game whose folder cannot be written keeps its tables, named for
//    the game folder's real path. The name is a SHA-256 (nettle, which the
//    HTTP library's TLS brings along anyway), so that any path, however long
//    or strange, gives one short name and no two games share one;
//  - where a game's saves lie, below the game folder's real path, as
//    Ruffle's desktop player lays them out.
// Every folder from "scores-web" down is made 0700, opened without
// following a link, and must be the user's own.
//
// Its system calls (mkdirat, openat, fstatat, fstatvfs, faccessat) are made
// directly, outside the call table of posix_layer.h: they make and check
// folders, which is no step of a table's rewrite, and a failure of any of
// them is reported before a command starts. The table's own rewrite in the
// kept folder goes through LockedFile and so through the call table.

#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "common/hex.h"
#include "platform/posix_layer.h"
#include "platform/temp_name.h"
#include "platform/web_platform.h"

namespace scores::platform {
namespace {

std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  return HexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::optional<std::string> DataHome() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') return std::string(data);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home != '/') return std::nullopt;
  return std::string(home) + "/.local/share";
}

// A folder this user may keep tables in: a real folder of the user's own.
void RequireOwnFolder(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) ThrowErrno(EACCES);
}

// The folder at the name in dir, where it is no link (a link is refused
// with error 5).
Descriptor OpenOwnStep(int dir, const std::string& name, int flags) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) ThrowErrno(EACCES);
  Descriptor next(::openat(dir, name.c_str(), flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (next.get() < 0) ThrowErrno(errno == ELOOP ? EACCES : errno);
  return next;
}

// The names of an absolute path's folders, without empty ones.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t at = 1; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) names.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return names;
}

// How OpenFolders walks a path.
struct FolderWalk {
  bool make = false;    // make the folders that are missing
  mode_t mode = 0700;   // with this mode
  std::size_t own = 0;  // the last `own` folders: no link, and the user's own
};

// Opens each folder of the path below "/" in turn, as the walk says.
Descriptor OpenFolders(const std::string& path, const FolderWalk& walk) {
  const std::vector<std::string> names = PathParts(path);
  Descriptor dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) ThrowErrno(errno);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool checked = i + walk.own >= names.size();
    if (walk.make && ::mkdirat(dir.get(), names[i].c_str(), walk.mode) != 0 && errno != EEXIST) ThrowErrno(errno);
    if (checked) {
      dir = OpenOwnStep(dir.get(), names[i], O_RDONLY);
      RequireOwnFolder(dir.get());
    } else {
      Descriptor next(::openat(dir.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (next.get() < 0) ThrowErrno(errno);
      dir = std::move(next);
    }
  }
  return dir;
}

// "scores-web" and the game's folder in it are the user's own, private, and
// no link.
constexpr FolderWalk kKeptFolders{.make = false, .mode = 0700, .own = 2};

// The folder as a confined one, opened through the descriptor that was
// checked (the path is not walked again).
Folder ConfinedAt(const Descriptor& dir, Folder::NameCase names = Folder::NameCase::kExact) {
  return Folder::Confined("/proc/self/fd/" + std::to_string(dir.get()), names);
}

}  // namespace

std::vector<std::string> HomeFolders() {
  std::vector<std::string> homes;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') homes.emplace_back(home);
  if (const passwd* user = ::getpwuid(::geteuid());
      user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/') {
    if (homes.empty() || homes.front() != user->pw_dir) homes.emplace_back(user->pw_dir);
  }
  return homes;
}

std::optional<std::string> KeptFolderPath(const std::string& game_folder) {
  const std::optional<std::string> home = DataHome();
  if (!home) return std::nullopt;
  return *home + "/scores-web/" + Sha256Hex(game_folder);
}

std::optional<Folder> OpenKeptFolder(const std::string& path) {
  try {
    return ConfinedAt(OpenFolders(path, kKeptFolders), Folder::NameCase::kAsWindows);
  } catch (const Error& error) {
    if (error.number() == kFileNotFound) return std::nullopt;
    throw;
  }
}

std::optional<Folder> OpenSaveFolder(const std::string& game_folder, const std::string& below, bool make) {
  const std::optional<std::string> home = DataHome();
  if (!home) throw Error(kOwnCheck, "there is no home folder to keep the saves in");
  std::string path = *home + "/scores-web/SharedObjects/localhost/" + game_folder;
  if (!below.empty()) path += "/" + below;
  const std::size_t home_parts = PathParts(*home).size();
  try {
    return ConfinedAt(
        OpenFolders(path, FolderWalk{.make = make, .mode = 0700, .own = PathParts(path).size() - home_parts}));
  } catch (const Error& error) {
    if (!make && error.number() == kFileNotFound) return std::nullopt;
    throw;
  }
}

std::optional<RecentFile> OpenRecentFile(const std::string& shelf_folder, bool make) {
  const std::optional<std::string> home = DataHome();
  if (!home) {
    if (make) throw Error(kOwnCheck, "there is no home folder to keep the games played last in");
    return std::nullopt;
  }
  try {
    return RecentFile{
        ConfinedAt(OpenFolders(*home + "/scores-web/recent", FolderWalk{.make = make, .mode = 0700, .own = 2})),
        Sha256Hex(shelf_folder)};
  } catch (const Error& error) {
    if (!make && error.number() == kFileNotFound) return std::nullopt;
    throw;
  }
}

std::vector<FoundFolder> OtherPlayersSaveFolders(const std::vector<std::string>& spellings) {
  std::vector<std::string> game_folder_spellings;  // without their leading "/"
  for (const std::string& spelling : spellings) {
    game_folder_spellings.push_back(spelling.substr(
        spelling.find_first_not_of('/') == std::string::npos ? spelling.size() : spelling.find_first_not_of('/')));
  }
  std::vector<std::string> candidates;  // below the data home or the home, which is given first
  std::vector<std::string> bases;
  if (const std::optional<std::string> data = DataHome()) {
    for (const std::string& game : game_folder_spellings) {
      bases.push_back(*data);
      candidates.push_back("ruffle/SharedObjects/localhost/" + game);
    }
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') {
    // Flash Player's folders of random names, each a profile of its own.
    const std::string flash = "/.macromedia/Flash_Player/#SharedObjects";
    try {
      const Folder shared = ConfinedAt(OpenFolders(std::string(home) + flash, FolderWalk{.own = 3}));
      std::vector<std::string> profiles;
      const int listing_fd = ::openat(shared.handle().dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (listing_fd >= 0) {
        if (DIR* listing = ::fdopendir(listing_fd)) {
          constexpr std::size_t kMostProfiles = 64;
          while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && profiles.size() < kMostProfiles) profiles.push_back(name);
          }
          ::closedir(listing);
        } else {
          ::close(listing_fd);
        }
      }
      std::sort(profiles.begin(), profiles.end());
      for (const std::string& profile : profiles) {
        for (const std::string& game : game_folder_spellings) {
          bases.push_back(home);
          candidates.push_back(flash.substr(1) + "/" + profile + "/localhost/" + game);
        }
      }
    } catch (const Error&) {
      // No Flash Player here, or not the user's own: nothing to take.
    }
  }
  std::vector<FoundFolder> found;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string path = bases[i] + "/" + candidates[i];
    try {
      const std::size_t own = PathParts(path).size() - PathParts(bases[i]).size();
      const bool ruffle = candidates[i].starts_with("ruffle/");
      found.push_back(FoundFolder{path, ConfinedAt(OpenFolders(path, FolderWalk{.own = own})), ruffle});
    } catch (const Error&) {
      // Missing, a link on the way or another user's: passed over.
    }
  }
  return found;
}

Folder MakeKeptFolder(const std::string& path, const std::string& game_folder) {
  FolderWalk walk = kKeptFolders;
  walk.make = true;
  const Descriptor kept = OpenFolders(path, walk);
  // Written whole before it appears (a file without a name, then linked),
  // and once: a later link finds the name taken.
  const std::string name(kKeptForName);
  struct stat st;
  if (::fstatat(kept.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    Descriptor note(::openat(kept.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (note.get() >= 0) {
      PosixFile file(std::move(note));
      WriteAll(file, game_folder + "\n");
      const std::string unnamed = "/proc/self/fd/" + std::to_string(file.fd());
      ::linkat(AT_FDCWD, unnamed.c_str(), kept.get(), name.c_str(), AT_SYMLINK_FOLLOW);
      file.Close();
    }
  }
  return ConfinedAt(kept, Folder::NameCase::kAsWindows);
}

void MakeFoldersFor(const Folder& folder, const std::string& name) {
  const std::string confined = ConfinedName(name);
  // The folders walked so far: ".." goes back to the one before, as the
  // command's walk goes, but never above the folder.
  std::vector<Descriptor> walked;
  walked.emplace_back(::openat(folder.handle().dir.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (walked.back().get() < 0) ThrowErrno(errno);
  std::size_t at = 0;
  for (std::size_t slash; (slash = confined.find('/', at)) != std::string::npos; at = slash + 1) {
    const std::string part = confined.substr(at, slash - at);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (walked.size() == 1) ThrowErrno(EACCES);
      walked.pop_back();
      continue;
    }
    const int dir = walked.back().get();
    // A folder the movie names in another case is the one made before.
    const std::string entry = folder.handle().rules.any_case ? EntryAnyCase(dir, part) : part;
    if (::mkdirat(dir, entry.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(errno);
    walked.push_back(OpenOwnStep(dir, entry, O_PATH));
  }
}

bool CanWrite(const Folder& folder, const std::string& name) {
  const int start = folder.handle().dir.get();
  const auto writable_folder = [](int dir) {
    struct statvfs system;
    if (::fstatvfs(dir, &system) == 0 && (system.f_flag & ST_RDONLY)) return false;
    return ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0;
  };
  FoundLocation found;
  try {
    found = FindLocation(folder, name);
  } catch (const Error& error) {
    // A folder on the way that is missing: the game's folder decides. Any
    // other refusal (a name that leads out) is the command's to report.
    const bool missing = error.number() == kFileNotFound || error.number() == kInvalidName;
    return missing ? writable_folder(start) : true;
  }
  struct statvfs system;
  if (::fstatvfs(found.dir.get(), &system) == 0 && (system.f_flag & ST_RDONLY)) return false;
  // The shared score file: a table this user may write, in a folder that
  // takes no new file, is rewritten in place.
  if (!found.name.empty() && ::faccessat(found.dir.get(), found.name.c_str(), W_OK, AT_EACCESS) == 0) return true;
  return writable_folder(found.dir.get());
}

}  // namespace scores::platform
