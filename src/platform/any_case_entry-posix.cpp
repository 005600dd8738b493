// A name missing as spelled, looked for in its directory as Windows would
// find it: a movie made on Windows asks for "hiscore.txt" where the copy of
// its disc holds "HISCORE.TXT". One entry or none is an answer; more than
// one is refused, since Windows could not hold them and the folder's order
// would otherwise decide, and may change with a copy.

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/name_case.h"
#include "platform/posix_layer.h"

namespace scores::platform {

std::string EntryAnyCase(int dir_fd, const std::string& name) {
  Descriptor listing(Calls().openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (listing.get() < 0) {
    if (errno == EACCES) return name;  // may be passed, not read: as spelled
    ThrowErrno(errno);
  }
  DIR* dir = Calls().fdopendir(listing.get());
  if (dir == nullptr) ThrowErrno(errno);
  listing.Release();  // closedir closes it now
  const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, Calls().closedir);
  const std::string key = CaseKey(name);
  std::vector<std::string> matches;
  std::size_t entries = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = Calls().readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) ThrowErrno(errno);
      break;
    }
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (++entries > kMostEntriesSearched) throw UnclearName(name, {});
    if (CaseKey(entry_name) == key) matches.emplace_back(entry_name);
  }
  if (matches.empty()) return name;
  if (matches.size() > 1) {
    std::sort(matches.begin(), matches.end());
    throw UnclearName(name, std::move(matches));
  }
  return std::move(matches.front());
}

}  // namespace scores::platform
