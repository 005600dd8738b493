#pragma once

// What a movie's file looks like. A movie starts with "FWS", "CWS" or "ZWS"
// (uncompressed, zlib- or LZMA-compressed) and its Flash version in the
// fourth byte. A Windows projector carries its movie at its end: the movie,
// the 4-byte marker 56 34 12 FA, and the movie's length (32 bits,
// little-endian).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace scores::web {

// The Flash version that a movie's first four bytes give, or nothing where
// they do not start a movie.
std::optional<int> MovieVersion(std::string_view header);

// How many bytes of a projector's end tell where its movie lies.
inline constexpr std::size_t kProjectorEndSize = 8;

// Where a projector's movie lies, or why it carries none.
struct MovieSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
struct ProjectorEnd {
  std::optional<MovieSpan> span;
  std::string_view why_not;  // empty where there is a span
};

// Where the movie lies in a projector of `size` bytes whose last
// kProjectorEndSize bytes are `end` (fewer where the file is shorter). The
// movie's own start is not looked at: MovieVersion tells.
ProjectorEnd MovieSpanAtEnd(std::string_view end, std::uint64_t size);

}  // namespace scores::web
