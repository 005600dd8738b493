/*
 * Keeps the list as text in one file, which both methods find through platform::OpenRecentFile and
 * parse through ListOf.
 */
#include "web/site/played_last.h"

#include <optional>

#include "platform/web_platform.h"
#include "web/rules/recent_games.h"

namespace scores::web {
namespace {

// Far more than kMostRecent paths of any length a shelf holds.
constexpr std::size_t kLongestList = 256 * 1024;

std::vector<std::string> ListOf(const platform::LockedFile& file) {
  if (!file.Exists()) return {};
  std::string text;
  file.ReadInParts([&](std::string_view part) {
    text += part;
    // Tested after the part is added, so the text may pass the bound by part of its last piece.
    return text.size() < kLongestList;
  });
  return RecentFromText(text);
}

}  // namespace

std::vector<std::string> PlayedLast::Read() const {
  const std::optional<platform::RecentFile> place = platform::OpenRecentFile(shelf_folder_, false);
  if (!place) return {};
  return ListOf(platform::LockedFile(place->folder, place->name));
}

void PlayedLast::Played(const std::string& path) const {
  const std::optional<platform::RecentFile> place = platform::OpenRecentFile(shelf_folder_, true);
  // One object for reading and replacing: with two, another shelf's game written in between would
  // be lost.
  const platform::LockedFile file(place->folder, place->name);
  file.Replace(RecentText(RecentAfterPlaying(ListOf(file), path)));
}

}  // namespace scores::web
