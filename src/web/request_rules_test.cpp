/*
 * Checks the request rules and the helpers for content types, JSON strings and percent-encoding,
 * mostly through tables of an input and its exact result. The rules for host and command run
 * against port 8080 throughout, and failing rows print their input.
 */
#include "web/request_rules.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(HostAllowed, OnlyThisServerByAddressOrName) {
  struct Case {
    const char* host;
    bool allowed;
  };
  // Many refused hosts are one small step from a right one: another port, no port, a leading
  // blank, a zero before the port, or more text behind it. Only the case of the letters may
  // differ.
  const Case cases[] = {
      {"127.0.0.1:8080", true},       {"localhost:8080", true},
      {"LOCALHOST:8080", true},       {"127.0.0.1:8081", false},
      {"127.0.0.1", false},           {"localhost", false},
      {"evil.example:8080", false},   {"localhost.evil.example:8080", false},
      {"127.0.0.1:8080.evil", false}, {"127.0.0.2:8080", false},
      {"[::1]:8080", false},          {"", false},
      {" 127.0.0.1:8080", false},     {"127.0.0.1:08080", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HostAllowed(c.host, 8080), c.allowed) << c.host;
}

TEST(CommandAllowed, OnlyFromThisServersOwnPage) {
  struct Case {
    const char* origin;
    const char* fetch_site;
    bool allowed;
  };
  // Each refused row keeps one of the two values right, so dropping either check would fail the
  // test. "null" is what browsers send for an origin they do not disclose, and a trailing slash
  // already makes another text.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "same-origin", true},
      {"http://localhost:8080", "same-origin", true},
      {"http://127.0.0.1:8080", "same-site", false},
      {"http://127.0.0.1:8080", "cross-site", false},
      {"http://127.0.0.1:8080", "none", false},
      {"http://127.0.0.1:8080", "", false},  // a client that is no browser says nothing
      {"", "same-origin", false},
      {"null", "same-origin", false},
      {"http://127.0.0.1:8081", "same-origin", false},
      {"https://127.0.0.1:8080", "same-origin", false},
      {"http://evil.example", "same-origin", false},
      {"http://127.0.0.1:8080/", "same-origin", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandAllowed(c.origin, c.fetch_site, 8080), c.allowed) << c.origin;
}

TEST(PathUnderSecret, TheRestAfterTheSecretOnly) {
  // 32 characters. The wrong secrets below are one shorter, one longer, or differ in the last
  // character alone, which a comparison that stopped early would miss.
  const std::string secret = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string path;
    std::optional<std::string> rest;
  };
  const Case cases[] = {
      {"/" + secret + "/", ""},
      {"/" + secret + "/game.swf", "game.swf"},
      {"/" + secret + "/sub/a.txt", "sub/a.txt"},
      {"/" + secret + "//etc/passwd", "/etc/passwd"},  // the folder refuses it
      {"/" + secret, std::nullopt},                    // no slash: moved, not served
      {"/", std::nullopt},
      {"", std::nullopt},
      {secret + "/game.swf", std::nullopt},
      {"/" + secret.substr(1) + "/game.swf", std::nullopt},
      {"/" + secret + "0/game.swf", std::nullopt},
      {"/" + secret.substr(0, 31) + "E/game.swf", std::nullopt},
      {"//" + secret + "/game.swf", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto rest = PathUnderSecret(c.path, secret);
    // An empty rest and no rest are different results: "/SECRET/" gives "", "/SECRET" gives
    // nothing.
    EXPECT_EQ(rest ? std::optional<std::string>(*rest) : std::nullopt, c.rest) << c.path;
  }
}

TEST(SameSecret, EqualTextsOnly) {
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_TRUE(SameSecret("", ""));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  EXPECT_FALSE(SameSecret("abc", "ab"));
  EXPECT_FALSE(SameSecret("abc", "abcd"));
  // The length is given because a view made from the bare literal would end at the zero byte; with
  // it both texts have three bytes and differ in the middle one.
  EXPECT_FALSE(SameSecret(std::string_view("a\0c", 3), "abc"));
}

TEST(ContentType, ByExtensionInAnyCase) {
  struct Case {
    const char* name;
    const char* type;
  };
  // The extension counts only in the last part of the path, whether "/" or "\" separates the
  // parts: "sub.swf/readme" has none. Unknown and missing extensions share the general binary
  // type.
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
  for (const Case& c : cases) EXPECT_EQ(ContentType(c.name), c.type) << c.name;
}

TEST(JsonString, EscapesWhatJsonMust) {
  EXPECT_EQ(JsonString("Anna"), "\"Anna\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("line\rnext\n\x7f"), "\"line\\u000dnext\\u000a\\u007f\"");
  EXPECT_EQ(JsonString(std::string_view("\0", 1)), "\"\\u0000\"");
  // UTF-8 bytes pass through unchanged, and so does markup: the result is meant for JSON, not for
  // pasting into HTML.
  EXPECT_EQ(JsonString("g\xC3\xBCltig </script>"), "\"g\xC3\xBCltig </script>\"");
}

TEST(PercentEncoded, LeavesOnlyUnreservedBytes) {
  EXPECT_EQ(PercentEncoded("game.swf"), "game.swf");
  EXPECT_EQ(PercentEncoded("my game\"<x>&.swf"), "my%20game%22%3Cx%3E%26.swf");
  // Works byte by byte, so a two-byte UTF-8 character becomes two escapes, C3 B3 as %C3%B3.
  EXPECT_EQ(PercentEncoded("sp\xC3\xB3\xC5\x82ka.swf"), "sp%C3%B3%C5%82ka.swf");
}

TEST(PercentDecoded, DecodesAllButNul) {
  struct Case {
    const char* path;
    const char* decoded;
  };
  // A "%" without two hex digits behind it stays as it is. "%%41" is read in one pass: the first
  // "%" stays, then %41 becomes "A". Encoded dots and slashes are decoded too, so rules about the
  // path belong after this step.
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

}  // namespace
}  // namespace scores::web
