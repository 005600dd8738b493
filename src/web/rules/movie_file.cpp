/*
 * Reads a movie's version from its first four bytes, and works out from a file's last eight bytes
 * where the movie it carries lies.
 */
#include "web/rules/movie_file.h"

namespace scores::web {

std::optional<int> MovieVersion(std::string_view header) {
  if (header.size() < 4) return std::nullopt;
  const std::string_view signature = header.substr(0, 3);
  if (signature != "FWS" && signature != "CWS" && signature != "ZWS") return std::nullopt;
  return static_cast<unsigned char>(header[3]);
}

ProjectorEnd MovieSpanAtEnd(std::string_view end, std::uint64_t size) {
  constexpr std::string_view kMarker = "\x56\x34\x12\xFA";
  if (size < kProjectorEndSize || end.size() != kProjectorEndSize || !end.starts_with(kMarker)) {
    return {std::nullopt, "it does not end with a projector's marker 56 34 12 FA and a movie's length"};
  }
  std::uint64_t length = 0;
  // The lowest byte comes first, so the loop runs from the last byte down to index 4: 04 00 00 00
  // gives 4.
  for (std::size_t i = kProjectorEndSize; i > kMarker.size(); --i) {
    length = length << 8 | static_cast<unsigned char>(end[i - 1]);
  }
  // The size is at least 8 here, so the subtraction cannot wrap.
  if (length > size - kProjectorEndSize) return {std::nullopt, "the movie's length at its end is beyond the file"};
  return {MovieSpan{size - kProjectorEndSize - length, length}, {}};
}

}  // namespace scores::web
