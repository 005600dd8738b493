/*
 * Picks a movie's text coding by its version and converts text between UTF-8 and code page 1252.
 * Both directions use kHigh, where a character's index is its byte less 0x80.
 */
#include "web/rules/movie_text.h"

#include <array>
#include <cstdint>
#include <optional>

#include "common/utf8.h"
#include "web/rules/movie_file.h"

namespace scores::web {
namespace {

// The characters of the bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

MovieCoding CodingOfMovie(std::string_view header) {
  const std::optional<int> version = MovieVersion(header);
  return version && *version <= 5 ? MovieCoding::kWindows1252 : MovieCoding::kUtf8;
}

std::string Windows1252FromUtf8(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // What does not decode becomes U+FFFD, which kHigh does not hold, so it ends as "?".
    const char32_t c = NextUtf8(text, at).value_or(0xFFFD);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    // The euro sign U+20AC is found at index 0 and becomes the byte 0x80.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] == c) byte = static_cast<char>(0x80 + i);
    }
    out += byte;
  }
  return out;
}

std::string Utf8FromWindows1252(std::string_view text) {
  std::string out;
  for (const char byte : text) {
    const auto b = static_cast<unsigned char>(byte);
    // Outside 0x80 to 0x9F a byte is its own code point: 0xFC gives U+00FC.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
  }
  return out;
}

}  // namespace scores::web
