/*
 * Turns the key of a save into a place below the save folder and back, spells a folder as a file
 * address does, and recognises a .sol by its bytes. A key is split at "/" and each part checked
 * before a place is built from it, so a refused key yields no partial place. The functions work on
 * their arguments alone and touch no file.
 */
#include "web/rules/save_file.h"

#include <cstdint>

#include "common/hex.h"

namespace scores::web {
namespace {

bool FitsAnyPart(std::string_view part) {
  if (part.empty() || part.starts_with('.') || part.size() > 255) return false;
  for (const char c : part) {
    // Where char is signed, a byte of a UTF-8 letter is negative and would pass for a control byte
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') return false;
  }
  return true;
}

// A part of the name as getLocal takes it; `first` may start with the "#"
// that marks a name holding "/".
bool FitsNamePart(std::string_view part, bool first) {
  if (first && part.starts_with('#')) part.remove_prefix(1);
  if (part.empty() || part.size() > kLongestSaveName) return false;
  // The leading "#" is gone by now, so a second one, as in "##a", is refused.
  return part.find_first_of("~%&\\;:\"',<>?# ") == std::string_view::npos;
}

std::uint32_t BigEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

}  // namespace

std::string SavePlace::Path() const {
  std::string path;
  for (const std::string& folder : folders) path += folder + "/";
  return path + file;
}

std::optional<SavePlace> SavePlaceOf(std::string_view key) {
  // A localPath above the movie ("/", or the game's folder itself): the
  // game's own save of that name.
  if (key.starts_with('/')) key.remove_prefix(1);
  // Even an empty key gives one (empty) part, so parts.size() - 1 below cannot wrap around.
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t slash = key.find('/', at);
    parts.push_back(key.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  if (parts.size() > kMostSaveParts) return std::nullopt;
  // Index of the part where the name begins: the last, unless an earlier one starts with "#".
  // "game.swf/#a/b" gives 1, so "#a" and "b" must fit a name while "game.swf" may hold blanks.
  std::size_t name = parts.size() - 1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].starts_with('#')) {
      name = i;
      break;
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!FitsAnyPart(parts[i]) || (i >= name && !FitsNamePart(parts[i], i == name))) return std::nullopt;
  }
  SavePlace place;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) place.folders.emplace_back(parts[i]);
  place.file = std::string(parts.back()) + ".sol";
  return place;
}

std::string SaveKeyOf(const SavePlace& place) {
  const std::string path = place.Path();
  // Drops the four characters of ".sol", so the place's file must end with it, as those from
  // SavePlaceOf do.
  return path.substr(0, path.size() - 4);
}

std::string AsInAddress(std::string_view path) {
  std::string spelled;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // "%" itself is left as it is, so a folder "100%" keeps its name.
    if (byte <= 0x20 || byte >= 0x7F || std::string_view("\"#<>?`{}").find(c) != std::string_view::npos) {
      spelled += '%';
      AppendHex(spelled, byte, HexCase::kUpper);
    } else {
      spelled += c;
    }
  }
  return spelled;
}

bool IsSolFile(std::string_view bytes) {
  constexpr std::size_t kFixed = 2 + 4 + 4 + 6 + 2;  // up to the name's length
  if (bytes.size() < kFixed || !bytes.starts_with(std::string_view("\x00\xBF", 2))) return false;
  // The length field counts what follows it: all but the 2 bytes before it and its own 4.
  if (BigEndian(bytes.substr(2, 4)) != bytes.size() - 6) return false;
  if (bytes.substr(6, 10) != std::string_view("TCSO\x00\x04\x00\x00\x00\x00", 10)) return false;
  const std::size_t name = BigEndian(bytes.substr(16, 2));
  // Has to come before the next line, where substr would throw for a start beyond the end and
  // after[3] needs all four bytes.
  if (bytes.size() < kFixed + name + 4) return false;
  const std::string_view after = bytes.substr(kFixed + name, 4);
  return after.starts_with(std::string_view("\x00\x00\x00", 3)) && (after[3] == 0 || after[3] == 3);
}

}  // namespace scores::web
