#pragma once

// A Windows projector carries its movie at its end: the movie, the 4-byte
// marker 56 34 12 FA, and the movie's length (32 bits, little-endian).

#include <optional>
#include <string_view>

namespace scores::web {

// The movie inside the projector's bytes, or nothing where they carry none
// (no marker, a length beyond the file, or no movie's signature).
std::optional<std::string_view> MovieInProjector(std::string_view projector);

}  // namespace scores::web
