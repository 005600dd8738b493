#pragma once

// A game's saves (its shared objects) as files of the player's own. Ruffle
// keys a save by the movie's host, the movie's path (or a shorter localPath
// the movie names) and the save's name; the page hands on the part of the
// key after the secret, which names the file below the game's save folder,
// as Ruffle's desktop player lays such files out:
//
//   game.swf/spielstand      game.swf/spielstand.sol
//   sub/level.swf/x          sub/level.swf/x.sol
//   game.swf/#a/b            game.swf/#a/b.sol  (a name holding "/" starts with "#")
//   /x  or  x                x.sol              (a localPath above the movie: the game's own)
//
// The file's content is a .sol as Flash Player and Ruffle write it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scores::web {

inline constexpr std::size_t kLongestSave = 1024 * 1024;         // one save's bytes at most
inline constexpr std::size_t kMostSaveBytes = 16 * 1024 * 1024;  // all of a game's saves at most
inline constexpr std::size_t kMostSaveParts = 16;                // folders and name of a key at most
inline constexpr std::size_t kLongestSaveName = 200;             // bytes of a name's part at most

// Where a save lies below the game's save folder.
struct SavePlace {
  std::vector<std::string> folders;  // in order, none "." or ".." or empty
  std::string file;                  // the name's last part and ".sol"

  // "folders/file", "/" between the parts.
  std::string Path() const;
};

// The place of the key's part after the secret, or nothing where it is not
// one that Ruffle makes for a movie inside the game's folder: an empty part,
// a part that starts with "." (so no ".."), a control byte or "\" in any
// part, more than kMostSaveParts parts; in the name's parts (the last, or
// from a part that starts with "#" on) a blank, any of ~%&\;:"',<>?# (but
// the "#" that starts the name) or more than kLongestSaveName bytes.
std::optional<SavePlace> SavePlaceOf(std::string_view key);

// The key's part after the secret for the place: its path without ".sol".
std::string SaveKeyOf(const SavePlace& place);

// The folder's path as a movie's file:// address spells it, and so as
// Ruffle's desktop player names the folder of its saves: each byte beyond
// ASCII, each control byte, blank and each of "#<>?`{} as %XX.
std::string AsInAddress(std::string_view path);

// Whether the bytes are a .sol file: its header (00 BF, the length of the
// rest, "TCSO", 00 04 00 00 00 00), its name, the padding and the format
// (AMF0 or AMF3), with the length that the header gives.
bool IsSolFile(std::string_view bytes);

}  // namespace scores::web
