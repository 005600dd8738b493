/*
 * Builds small projectors in memory and checks that an intact one gives its movie and damaged ones
 * give nothing.
 */
#include "web/projector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace scores::web {
namespace {

// The length is passed apart from the movie, so a test can write one that does not fit.
std::string Projector(std::string_view stub, std::string_view movie, std::uint32_t length) {
  std::string bytes(stub);
  bytes += movie;
  bytes += "\x56\x34\x12\xFA";
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i) & 0xFF);
  return bytes;
}

TEST(MovieInProjector, FindsTheMovieBehindTheStub) {
  // 304 bytes, 0x130, need two length bytes, so a wrong byte order would show.
  const std::string movie = "FWS\x05" + std::string(300, 'm');
  const std::string projector = Projector("MZ stub", movie, static_cast<std::uint32_t>(movie.size()));
  EXPECT_EQ(MovieInProjector(projector), std::optional<std::string_view>(movie));
  EXPECT_FALSE(MovieInProjector("MZ stub without a movie"));
  EXPECT_FALSE(MovieInProjector(Projector("MZ", movie, 1'000'000)));   // a length beyond the file
  // 11 is the text's true length, so only the signature is wrong.
  EXPECT_FALSE(MovieInProjector(Projector("MZ", "not a movie", 11)));  // no movie's signature
  EXPECT_FALSE(MovieInProjector("\x56\x34\x12"));
}

}  // namespace
}  // namespace scores::web
