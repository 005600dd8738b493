/*
 * Moves a played game to the front of the recent list and converts the list to text and back;
 * percent-encoding keeps line feeds free to separate the paths.
 */
#include "web/rules/recent_games.h"

#include <algorithm>

#include "web/rules/encodings.h"

namespace scores::web {

std::vector<std::string> RecentAfterPlaying(const std::vector<std::string>& recent, const std::string& path) {
  std::vector<std::string> after{path};
  for (const std::string& earlier : recent) {
    if (after.size() == kMostRecent) break;
    // The played game is in the new list from the start, so its earlier entry is passed over here.
    if (std::find(after.begin(), after.end(), earlier) == after.end()) after.push_back(earlier);
  }
  return after;
}

std::string RecentText(const std::vector<std::string>& recent) {
  std::string text;
  for (const std::string& path : recent) text += PercentEncoded(path) + "\n";
  return text;
}

std::vector<std::string> RecentFromText(std::string_view text) {
  std::vector<std::string> recent;
  for (std::size_t at = 0; at < text.size() && recent.size() < kMostRecent;) {
    // A last line without a line feed runs to the text's end.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string path = PercentDecoded(text.substr(at, end - at));
    at = end + 1;
    if (!path.empty() && std::find(recent.begin(), recent.end(), path) == recent.end()) {
      recent.push_back(std::move(path));
    }
  }
  return recent;
}

}  // namespace scores::web
