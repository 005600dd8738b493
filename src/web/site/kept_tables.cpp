#include "web/site/kept_tables.h"

#include <cstdint>

#include "common/ascii_case.h"
#include "common/error.h"
#include "platform/web_platform.h"
#include "scores/table_text.h"

namespace scores::web {
namespace {

// The largest table a load can read whole: a hundred lines of the longest
// line a load holds, and their ends. A larger file is copied no further.
constexpr std::uint64_t kLargestShipped = 101ull * 1024 * 1024;
// What is read of a shipped file at a time while it is checked.
constexpr std::size_t kPart = 64 * 1024;

// config.dat is read as pieces, not lines: a line of it may be longer than
// a table's.
bool IsSettings(const std::string& file) {
  const std::size_t slash = file.find_last_of("/\\");
  return AsciiLower(file.substr(slash == std::string::npos ? 0 : slash + 1)) == "config.dat";
}

// The shipped file's content, checked as a load checks it: a table with a
// line a load cannot hold (a sparse file of zeros) raises that load's error,
// and nothing of it is copied.
std::string ShippedContent(const platform::ReadableFile& shipped, bool settings) {
  if (shipped.Size() > kLargestShipped) throw OutOfMemoryError();
  if (!settings) {
    TableTextReader lines;
    std::string part(kPart, '\0');
    for (std::uint64_t at = 0; at < shipped.Size();) {
      const std::size_t got = shipped.ReadAt(at, part.data(), part.size());
      if (got == 0 || !lines.Take(std::string_view(part.data(), got))) break;
      at += got;
    }
  }
  return shipped.ReadStart(static_cast<std::size_t>(kLargestShipped));
}

bool Holds(const platform::Folder& folder, const std::string& file) {
  try {
    platform::ReadableFile opened(folder, file);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

KeptTables::KeptTables(const platform::Folder& game, std::string game_path, std::optional<std::string> path)
    : game_(game), game_path_(std::move(game_path)), path_(std::move(path)) {}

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

std::optional<std::string> KeptTables::Where() {
  if (!path_) return std::nullopt;
  if (Existing() || !platform::CanWrite(game_, "")) return path_;
  return std::nullopt;
}

platform::Folder KeptTables::FolderFor(const std::string& file, Writes writes) {
  if (!path_ || file.empty()) return game_.Again();
  if (std::optional<platform::Folder> kept = Existing(); kept && Holds(*kept, file)) {
    const std::lock_guard<std::mutex> hold(mutex_);
    used_ = true;
    return std::move(*kept);
  }
  if (platform::CanWrite(game_, file)) return game_.Again();
  if (writes == Writes::kWhereMissing && Holds(game_, file)) return game_.Again();
  platform::Folder kept = platform::MakeKeptFolder(*path_, game_path_);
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
    content = ShippedContent(platform::ReadableFile(game_, file), IsSettings(file));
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
