/*
 * Checks the reading of a movie's version and the search for a movie at a file's end against
 * tables of cases. Projector builds whole files in memory; the span test then hands over only
 * their last eight bytes and their size, which is all that the function works from.
 */
#include "web/rules/movie_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scores::web {
namespace {

// The length is passed apart from the movie so that a case can state one that does not fit.
std::string Projector(std::string_view stub, std::string_view movie, std::uint32_t length) {
  std::string bytes(stub);
  bytes += movie;
  bytes += "\x56\x34\x12\xFA";
  // Lowest byte first: a length of 4 is appended as 04 00 00 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i) & 0xFF);
  return bytes;
}

TEST(MovieVersion, FromTheFourthByteOfTheThreeKindsOfMovie) {
  struct Case {
    std::string_view header;
    std::optional<int> version;
  };
  const Case cases[] = {
      {"FWS\x05", 5},
      {"CWS\x0A rest", 10},
      {"ZWS\x20", 32},
      {"FWS", std::nullopt},
      {"", std::nullopt},
      {"fws\x05", std::nullopt},
      {"MZ\x90\x00", std::nullopt},
      {"<htm", std::nullopt},
      {"GIF89a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MovieVersion(c.header), c.version) << c.header;
}

// The shelf and a game's start read only a projector's end and the movie's
// first bytes, by this one rule, so what the shelf lists is what plays.
TEST(MovieSpanAtEnd, TheLengthBeforeTheEndAndNothingBeyondTheFile) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::optional<std::uint64_t> offset;  // of the movie, where there is one
  };
  const Case cases[] = {
      {"a movie behind a stub", Projector("MZ", "FWS\x05", 4), 2},
      {"a movie and nothing else", Projector("", "FWS\x05", 4), 0},
      {"a length of the whole file before the end", Projector("", "", 0), 0},
      {"a length one beyond the file", Projector("MZ", "FWS\x05", 7), std::nullopt},
      {"a length of 4 GiB less one", Projector("MZ", "FWS\x05", 0xFFFFFFFF), std::nullopt},
      {"no marker", "MZ stub and 8 more", std::nullopt},
      {"the marker alone", "\x56\x34\x12\xFA", std::nullopt},
      {"shorter than the end", "\x34\x12\xFA", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string_view bytes = c.bytes;
    // A file shorter than eight bytes is passed whole; without the minimum the start position
    // would wrap around zero.
    const std::string_view end = bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 8));
    const ProjectorEnd found = MovieSpanAtEnd(end, bytes.size());
    // An assertion that ends the test, since the checks below dereference the span.
    ASSERT_EQ(found.span.has_value(), c.offset.has_value()) << c.name << ": " << found.why_not;
    if (c.offset) {
      EXPECT_EQ(found.span->offset, *c.offset) << c.name;
      // Movie and end bytes must close the file exactly: in the first case 2 + 4 + 8 = 14 bytes.
      EXPECT_EQ(found.span->offset + found.span->length + 8, bytes.size()) << c.name;
    }
  }
}

}  // namespace
}  // namespace scores::web
