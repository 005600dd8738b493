// Which keys name a save of the game, where its file lies, and which bytes
// are a .sol.

#include "web/rules/save_file.h"

#include <gtest/gtest.h>

#include <string>

namespace scores::web {
namespace {

// An accepted row gives the path its file gets, a refused row gives nothing.
TEST(SavePlaceOf, TheKeysRuffleMakesForAMovieOfTheGame) {
  struct Case {
    std::string key;
    std::optional<std::string> path;  // below the game's save folder
  };
  // Exactly the longest name allowed; a row further down adds one "n" and is refused. The keys
  // "a/b/.../p" and "a/b/.../q" do the same for the number of parts, with 16 and 17.
  const std::string long_name(kLongestSaveName, 'n');
  const Case cases[] = {
      {"game.swf/spielstand", "game.swf/spielstand.sol"},
      {"Zählen mit Zebra.swf/stand", "Zählen mit Zebra.swf/stand.sol"},  // the movie's path may hold blanks
      {"sub/level.swf/x", "sub/level.swf/x.sol"},
      {"game.swf/#a/b", "game.swf/#a/b.sol"},
      {"/x", "x.sol"},
      {"x", "x.sol"},
      {"/#a/b", "#a/b.sol"},
      {"game.swf/" + long_name, "game.swf/" + long_name + ".sol"},
      {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p", "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p.sol"},
      // Out of the game's folder, or no name.
      {"../x", std::nullopt},
      {"game.swf/../../x", std::nullopt},
      {"./x", std::nullopt},
      {"game.swf/.x", std::nullopt},
      {".scores-web/x", std::nullopt},
      {"game.swf//x", std::nullopt},
      {"//x", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"game.swf/", std::nullopt},
      {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q", std::nullopt},
      // What getLocal refuses in a name, and what no file name holds.
      {"game.swf/a b", std::nullopt},
      {"game.swf/a~b", std::nullopt},
      {"game.swf/a%b", std::nullopt},
      {"game.swf/a:b", std::nullopt},
      {"game.swf/a?b", std::nullopt},
      {"game.swf/a#b", std::nullopt},
      {"game.swf/#a/b#", std::nullopt},
      {"game.swf/#", std::nullopt},
      {"game.swf/a\\b", std::nullopt},
      {"sub\\dir/game.swf/x", std::nullopt},
      {"game.swf/a\x01", std::nullopt},
      {"game.swf/a\x7F", std::nullopt},
      {"game.swf/" + long_name + "n", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<SavePlace> place = SavePlaceOf(c.key);
    // Stops the test on a mismatch, since the lines below read both optionals and one of them
    // would be empty.
    ASSERT_EQ(place.has_value(), c.path.has_value()) << c.key;
    if (!place) continue;
    EXPECT_EQ(place->Path(), *c.path) << c.key;
    // The way back is checked by the place and not by the key's text: "/x" becomes "x.sol", whose
    // key is "x", without the slash, and that leads to "x.sol" again.
    EXPECT_EQ(SavePlaceOf(SaveKeyOf(*place))->Path(), *c.path) << c.key;
  }
}

TEST(AsInAddress, AsAFileAddressSpellsTheFolder) {
  EXPECT_EQ(AsInAddress("/home/anna/Spiele/Zebra"), "/home/anna/Spiele/Zebra");
  // The letter "ä" is two bytes in UTF-8 and each is spelled on its own, hence %C3%A4.
  EXPECT_EQ(AsInAddress("/home/anna/Zählen mit #1"), "/home/anna/Z%C3%A4hlen%20mit%20%231");
  EXPECT_EQ(AsInAddress("/a/100%/b{c}?"), "/a/100%/b%7Bc%7D%3F");
}

// A .sol as Ruffle writes it: the header, the name, the format, the body.
std::string Sol(std::string_view name, char format, std::string_view body) {
  // The length 10 is needed since the text holds NULs, at the first of which a string made from
  // the bare literal would end.
  std::string rest = std::string("TCSO\x00\x04\x00\x00\x00\x00", 10);
  rest += static_cast<char>(name.size() >> 8);
  rest += static_cast<char>(name.size() & 0xFF);
  rest += name;
  rest += std::string("\x00\x00\x00", 3) + format;
  rest += body;
  std::string sol("\x00\xBF", 2);
  // Writes the length of the rest as four bytes, the highest first: 44 becomes 00 00 00 2C. It can
  // only be written once the rest is complete.
  for (int shift = 24; shift >= 0; shift -= 8) sol += static_cast<char>((rest.size() >> shift) & 0xFF);
  return sol + rest;
}

TEST(IsSolFile, TheHeaderAndTheLengthAgree) {
  const std::string body("\x00\x06visits\x00\x3F\xF0\x00\x00\x00\x00\x00\x00\x00", 18);
  // The rest is 10 bytes of signature, 2 of name length, 10 of name, 4 of padding and format and
  // 18 of body: 44, in a file of 50 bytes.
  const std::string good = Sol("spielstand", '\x00', body);
  struct Case {
    std::string name;
    std::string bytes;
    bool sol;
  };
  // A byte more or less leaves the length field at 44 while the file has 51 or 49 bytes, so the
  // two disagree. With no body the file ends right after the format byte, the shortest that a name
  // of one letter allows.
  const Case cases[] = {
      {"AMF0", good, true},
      {"AMF3", Sol("x", '\x03', body), true},
      {"no body", Sol("x", '\x00', ""), true},
      {"no name", Sol("", '\x00', body), true},
      {"a byte more", good + "x", false},
      {"a byte less", good.substr(0, good.size() - 1), false},
      {"another format", Sol("x", '\x01', body), false},
      {"another signature", std::string(good).replace(6, 4, "TCSX"), false},
      {"another version", std::string(good).replace(0, 2, "\x00\xBE"), false},
      {"a name beyond the end", std::string(good).replace(16, 2, "\x10\x00"), false},
      {"text", "&n1=Anna&p1=5", false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSolFile(c.bytes), c.sol) << c.name;
}

}  // namespace
}  // namespace scores::web
