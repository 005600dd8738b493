/*
 * Finds the movie that a projector carries by the marker and length in its last eight bytes, or
 * gives the reason why there is none.
 */
#include "web/rules/projector.h"

#include <cstdint>

namespace scores::web {

bool HasMovieSignature(std::string_view bytes) {
  return bytes.starts_with("FWS") || bytes.starts_with("CWS") || bytes.starts_with("ZWS");
}

CarriedMovie MovieInProjector(std::string_view projector) {
  constexpr std::string_view kMarker = "\x56\x34\x12\xFA";
  if (projector.size() < 8 || projector.substr(projector.size() - 8, 4) != kMarker) {
    return {std::nullopt, "it does not end with a projector's marker 56 34 12 FA and a movie's length"};
  }
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) {
    length = length << 8 | static_cast<unsigned char>(projector[projector.size() - 4 + static_cast<std::size_t>(i)]);
  }
  // The size is at least 8 here, so nothing wraps; an equal length means that the movie starts at
  // byte 0.
  if (length > projector.size() - 8) return {std::nullopt, "the movie's length at its end is beyond the file"};
  const std::string_view movie = projector.substr(projector.size() - 8 - length, length);
  if (!HasMovieSignature(movie)) {
    return {std::nullopt, "what its marker points at does not start as a movie (FWS, CWS or ZWS)"};
  }
  // The movie is a view into the caller's bytes and is valid only as long as they are.
  return {movie, {}};
}

}  // namespace scores::web
