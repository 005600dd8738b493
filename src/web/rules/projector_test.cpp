/*
 * Builds projectors in memory and checks that the movie put in is the one found, that files
 * without a usable movie give the matching reason, and which first bytes count as a movie's.
 */
#include "web/rules/projector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace scores::web {
namespace {

// Writes the length as given, even where it differs from the movie's own size.
std::string Projector(std::string_view stub, std::string_view movie, std::uint32_t length) {
  std::string bytes(stub);
  bytes += movie;
  bytes += "\x56\x34\x12\xFA";
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i) & 0xFF);
  return bytes;
}

TEST(MovieInProjector, FindsTheMovieBehindTheStubOrSaysWhyNot) {
  // The movie has 304 bytes, 0x130, so its length fills two bytes and a wrong byte order would
  // show.
  const std::string movie = "FWS\x05" + std::string(300, 'm');
  const std::string projector = Projector("MZ stub", movie, static_cast<std::uint32_t>(movie.size()));
  EXPECT_EQ(MovieInProjector(projector).movie, std::optional<std::string_view>(movie));
  EXPECT_EQ(MovieInProjector(projector).why_not, "");
  struct Case {
    std::string bytes;
    std::string_view why_not;
  };
  // The last length, 11, is the true size of "not a movie", so that case passes the marker and
  // length checks and fails at the signature alone.
  const Case cases[] = {
      {"MZ stub without a movie", "does not end with a projector's marker"},
      {"\x56\x34\x12", "does not end with a projector's marker"},
      {Projector("MZ", movie, 1'000'000), "length at its end is beyond the file"},
      {Projector("MZ", "not a movie", 11), "does not start as a movie"},
  };
  for (const Case& c : cases) {
    const CarriedMovie carried = MovieInProjector(c.bytes);
    EXPECT_FALSE(carried.movie) << c.why_not;
    EXPECT_NE(carried.why_not.find(c.why_not), std::string_view::npos) << carried.why_not;
  }
}

TEST(HasMovieSignature, TheThreeKindsOfMovieOnly) {
  for (const char* movie : {"FWS\x05", "CWS\x0a", "ZWS\x0d"}) EXPECT_TRUE(HasMovieSignature(movie)) << movie;
  for (const char* other : {"", "FW", "fws\x05", "MZ\x90", "<html>", "GIF89a"}) {
    EXPECT_FALSE(HasMovieSignature(other)) << other;
  }
}

}  // namespace
}  // namespace scores::web
