/*
 * Checks each conversion against fixed inputs and the exact text expected. Most tests walk a table
 * of cases and print the failing case's input or expected text, so a new case is one more row. The
 * cases lean on the edges: separators after a dot, control bytes, cuts inside a character, broken
 * escapes and short base64 groups.
 */
#include "web/rules/encodings.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(ContentType, ByExtensionInAnyCase) {
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"game.swf", "application/x-shockwave-flash"},
      {"GAME.SWF", "application/x-shockwave-flash"},
      {"highscores.txt", "text/plain"},
      {"config.dat", "text/plain"},
      {"level.xml", "text/xml"},
      {"index.html", "text/html"},
      {"ruffle.js", "text/javascript"},
      {"core.ruffle.wasm", "application/wasm"},
      {"music.mp3", "audio/mpeg"},
      {"hit.wav", "audio/wav"},
      {"a.jpg", "image/jpeg"},
      {"a.png", "image/png"},
      {"a.gif", "image/gif"},
      {"noextension", "application/octet-stream"},
      {"game.exe", "application/octet-stream"},
      {"sub.swf/readme", "application/octet-stream"},
      {"sub.swf\\readme", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  // ContentType gives a string_view, so this compares the characters and not the pointers.
  for (const Case& c : cases) EXPECT_EQ(ContentType(c.name), c.type) << c.name;
}

TEST(JsonString, EscapesWhatJsonMust) {
  EXPECT_EQ(JsonString("Anna"), "\"Anna\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("line\rnext\n\x7f"), "\"line\\u000dnext\\u000a\\u007f\"");
  // The length is given because a view made from the literal alone would end at the NUL and be
  // empty.
  EXPECT_EQ(JsonString(std::string_view("\0", 1)), "\"\\u0000\"");
  // Only quotes, backslashes and control bytes change; "/", "<" and UTF-8 bytes pass through.
  EXPECT_EQ(JsonString("g\xC3\xBCltig </script>"), "\"g\xC3\xBCltig </script>\"");
}

TEST(PercentEncoded, LeavesOnlyUnreservedBytes) {
  EXPECT_EQ(PercentEncoded("game.swf"), "game.swf");
  EXPECT_EQ(PercentEncoded("my game\"<x>&.swf"), "my%20game%22%3Cx%3E%26.swf");
  // Escapes go by byte, not by character: each of the two letters here is two bytes long and
  // becomes two escapes.
  EXPECT_EQ(PercentEncoded("sp\xC3\xB3\xC5\x82ka.swf"), "sp%C3%B3%C5%82ka.swf");
}

TEST(HtmlEscaped, LeavesNoMarkupAndNoControlByte) {
  EXPECT_EQ(HtmlEscaped("game.swf"), "game.swf");
  EXPECT_EQ(HtmlEscaped("<script>\"a\" & 'b'</script>"),
            "&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/script&gt;");
  // Each control byte gives its own "?", so the four in a row give four.
  EXPECT_EQ(HtmlEscaped("a\r\n\x7f\tb"), "a????b");
  EXPECT_EQ(HtmlEscaped("sp\xC3\xB3\xC5\x82ka \xE6\x97\xA5\xE6\x9C\xAC.swf"),
            "sp\xC3\xB3\xC5\x82ka \xE6\x97\xA5\xE6\x9C\xAC.swf");
}

// The character in the middle fills bytes 2 to 4. Limits 3 and 4 both fall back to 2, while 5 ends
// just behind it and keeps it whole.
TEST(ClippedUtf8, CutsBetweenCharactersOnly) {
  struct Case {
    std::string_view text;
    std::size_t longest;
    std::string clipped;
  };
  const Case cases[] = {
      {"scores", 6, "scores"},
      {"scores.exe", 6, "scores..."},
      // The cut would fall inside the three bytes of the character.
      {"ab\xE8\xA1\xA8"
       "cd",
       3, "ab..."},
      {"ab\xE8\xA1\xA8"
       "cd",
       4, "ab..."},
      {"ab\xE8\xA1\xA8"
       "cd",
       5, "ab\xE8\xA1\xA8..."},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ClippedUtf8(c.text, c.longest), c.clipped) << c.text;
}

// An escape that is cut short or has no hex digits stays as it stands. In "%%41" the first "%" is
// followed by no digit and is kept, then "%41" decodes to "A".
TEST(PercentDecoded, DecodesAllButNul) {
  struct Case {
    const char* path;
    const char* decoded;
  };
  const Case cases[] = {
      {"/s/game.swf", "/s/game.swf"},
      {"/s/%2e%2e/x", "/s/../x"},
      {"/s/%2E%2E%2Fx", "/s/../x"},
      {"/s/sp%C3%B3%C5%82ka.swf", "/s/sp\xC3\xB3\xC5\x82ka.swf"},
      {"/s/a+b.txt", "/s/a+b.txt"},  // a path's plus is a plus
      {"/s/%00game.swf", "/s/%00game.swf"},
      {"/s/100%", "/s/100%"},
      {"/s/%4", "/s/%4"},
      {"/s/%zz", "/s/%zz"},
      {"/s/%%41", "/s/%A"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentDecoded(c.path), c.decoded) << c.path;
}

// Lengths 0 to 4 cover both paddings, a full group and a second group. The last case holds a NUL,
// so its length is given, and bytes from 0x80 on, which must not be sign-extended into the group.
TEST(Base64, AsTheBrowserReadsIt) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x00\xBF\xFF\xFE", 4), "AL///g=="},
  };
  // The expected text names the case, since the bytes may not be printable.
  for (const Case& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.text;
}

}  // namespace
}  // namespace scores::web
