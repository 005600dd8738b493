#include "web/site/kept_tables.h"

#include <cstdint>

#include "common/error.h"
#include "platform/web_platform.h"

namespace scores::web {
namespace {

// A table far beyond any that the program writes (100 rows) is copied no
// further: it fails as a line that does not fit in memory does.
constexpr std::uint64_t kLargestShipped = 16 * 1024 * 1024;

bool Holds(const platform::Folder& folder, const std::string& file) {
  try {
    platform::ReadableFile opened(folder, file);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

KeptTables::KeptTables(const platform::Folder& game, std::optional<std::string> path)
    : game_(game), path_(std::move(path)) {}

std::optional<platform::Folder> KeptTables::Existing() {
  if (!path_) return std::nullopt;
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!kept_) {
    try {
      kept_ = platform::OpenKeptFolder(*path_);
    } catch (const Error&) {
      return std::nullopt;  // not the user's own: never read from
    }
  }
  if (!kept_) return std::nullopt;
  return kept_->Again();
}

platform::Folder KeptTables::FolderFor(const std::string& file) {
  if (!path_ || file.empty()) return game_.Again();
  if (std::optional<platform::Folder> kept = Existing(); kept && Holds(*kept, file)) {
    const std::lock_guard<std::mutex> hold(mutex_);
    used_ = true;
    return std::move(*kept);
  }
  if (platform::CanWrite(game_, file)) return game_.Again();
  platform::Folder kept = platform::MakeKeptFolder(*path_);
  platform::MakeFoldersFor(kept, file);
  CopyShipped(kept, file);
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!kept_) kept_ = kept.Again();
  used_ = true;
  return kept;
}

void KeptTables::CopyShipped(const platform::Folder& kept, const std::string& file) const {
  std::string content;
  try {
    const platform::ReadableFile shipped(game_, file);
    if (shipped.Size() > kLargestShipped) throw OutOfMemoryError();
    content = shipped.ReadStart(static_cast<std::size_t>(kLargestShipped));
  } catch (const Error& error) {
    if (error.number() == kFileNotFound) return;  // nothing shipped: the command starts afresh
    throw;
  }
  // Under the kept folder's lock, and only where no copy was made meanwhile
  // (by another server on the same game).
  const platform::LockedFile target(kept, file);
  if (!target.Exists()) target.Replace(content);
}

std::optional<std::string> KeptTables::TakeNews() {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!used_ || told_) return std::nullopt;
  told_ = true;
  return path_;
}

}  // namespace scores::web
