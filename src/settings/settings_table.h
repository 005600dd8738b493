#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scores {

struct Setting {
  std::string key;
  std::string value;

  bool operator==(const Setting&) const = default;
};

// The settings in file order; never more than the 100 slots.
using SettingsTable = std::vector<Setting>;

inline constexpr std::size_t kSettingSlots = 100;
// Far beyond what a command line can set (on Linux 128 KiB an argument).
inline constexpr std::size_t kLongestPiece = 1 << 20;

// Reads config.dat's entries part by part: every line split at each "&",
// each piece split at its first "="; pieces without a key are skipped. A
// 101st entry raises the too-many-settings error as soon as it is read, and a
// piece longer than kLongestPiece the out-of-memory error, so a file of any
// size costs no more memory than 101 entries take.
class SettingsReader {
 public:
  // Takes the next part of the file; false once the end of the file (a
  // Ctrl-Z byte) is reached and nothing more is wanted.
  bool Take(std::string_view part);
  // The entries, once every part is taken.
  SettingsTable Finish();

 private:
  void EndPiece();

  SettingsTable entries_;
  std::string piece_;
  bool after_cr_ = false;
  bool ended_ = false;
};

// The content of config.dat: "&key=value" per setting, no line end.
std::string FormatSettings(const SettingsTable& entries);

// Sets the key: the last entry of that key where there are several, a new
// entry after the others where there is none. A new key when all 100 slots
// are taken raises the too-many-settings error.
void SetEntry(SettingsTable& entries, const std::string& key, const std::string& value);

}  // namespace scores
