#pragma once

// The games a shelf's player played last, kept for the shelf in a small file
// of the user's own so that they stay on top after a restart: one game's
// path below the shelf per line, percent-encoded (a file name may hold a
// line feed), the last played first.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scores::web {

inline constexpr std::size_t kMostRecent = 20;

// The list once the game has been played: it first, each game once, at
// most kMostRecent.
std::vector<std::string> RecentAfterPlaying(const std::vector<std::string>& recent, const std::string& path);

// The list as the file holds it, and back. A file of anything else gives
// what of it reads as a list: empty lines and repeats are passed over, and
// no more than kMostRecent are taken.
std::string RecentText(const std::vector<std::string>& recent);
std::vector<std::string> RecentFromText(std::string_view text);

}  // namespace scores::web
