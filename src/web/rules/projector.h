#pragma once

// A Windows projector carries its movie at its end: the movie, the 4-byte
// marker 56 34 12 FA, and the movie's length (32 bits, little-endian).

#include <optional>
#include <string_view>

namespace scores::web {

// Whether the bytes start as a movie does: "FWS", "CWS" or "ZWS"
// (uncompressed, zlib- or LZMA-compressed).
bool HasMovieSignature(std::string_view bytes);

// What a projector's bytes carry: the movie, or why they carry none.
struct CarriedMovie {
  std::optional<std::string_view> movie;
  std::string_view why_not;  // empty where there is a movie
};

CarriedMovie MovieInProjector(std::string_view projector);

}  // namespace scores::web
