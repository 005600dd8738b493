/*
 * Finds the movie by reading back from the projector's last eight bytes; the result is a view into
 * the caller's bytes and lives no longer than they do.
 */
#include "web/projector.h"

#include <cstdint>

namespace scores::web {

std::optional<std::string_view> MovieInProjector(std::string_view projector) {
  constexpr std::string_view kMarker = "\x56\x34\x12\xFA";
  // The size comes first, as size() - 8 would wrap on fewer bytes.
  if (projector.size() < 8 || projector.substr(projector.size() - 8, 4) != kMarker) return std::nullopt;
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) {
    // Goes from the last byte to the first: 2C 01 00 00 gives 0x12C, 300.
    length = length << 8 | static_cast<unsigned char>(projector[projector.size() - 4 + static_cast<std::size_t>(i)]);
  }
  if (length > projector.size() - 8) return std::nullopt;
  const std::string_view movie = projector.substr(projector.size() - 8 - length, length);
  // Uncompressed, zlib- or LZMA-compressed.
  if (!movie.starts_with("FWS") && !movie.starts_with("CWS") && !movie.starts_with("ZWS")) return std::nullopt;
  return movie;
}

}  // namespace scores::web
