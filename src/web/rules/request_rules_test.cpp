/*
 * Feeds texts as requests carry them to the rules and compares the answers with the expected ones,
 * mostly row by row from a table. The rules are called directly with plain values, so no server
 * has to run and no test leaves state for another. A row that fails prints text from its input and
 * the loop goes on, so one run shows the other wrong rows too.
 */
#include "web/rules/request_rules.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(HostAllowed, OnlyThisServerByAddressOrName) {
  struct Case {
    const char* host;
    bool allowed;
  };
  // The port asked for is 8080 throughout. The whole text has to match apart from the case of
  // letters: a blank before it, more text after the port or a port spelled 08080 is enough to
  // refuse it.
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
  // Both conditions have to hold, so most refused rows spoil just one of them. The last row
  // differs from an allowed one by its final slash alone, since an Origin ends after the port.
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
  // The secret has 32 characters, so the rows below can be wrong by very little: one character
  // short, one too long, or "E" for the last "f".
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
    // The view is copied into an optional string so that both sides have one type. An empty rest
    // and no rest stay different: "/SECRET/" gives "", "/SECRET" gives nothing.
    EXPECT_EQ(rest ? std::optional<std::string>(*rest) : std::nullopt, c.rest) << c.path;
  }
}

TEST(SameSecret, EqualTextsOnly) {
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_TRUE(SameSecret("", ""));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  EXPECT_FALSE(SameSecret("abc", "ab"));
  EXPECT_FALSE(SameSecret("abc", "abcd"));
  // The length is given because a view made from the bare literal would end at the NUL and hold
  // "a" only.
  EXPECT_FALSE(SameSecret(std::string_view("a\0c", 3), "abc"));
}

// What the names of a request's headers say of it.
TEST(LookAtHeadNames, RefusesWhatAStrictServerRefuses) {
  struct Case {
    std::vector<std::string> names;
    bool malformed;
    bool repeats;
  };
  // The two flags are told apart: a second Content-Length makes the head malformed but is no
  // repeat in the other sense, and a second Host is the reverse. "Sec-Fetch-Site " with its blank
  // counts as malformed, not as a second Sec-Fetch-Site.
  const Case cases[] = {
      {{"Host", "Origin", "Sec-Fetch-Site", "Content-Length", "Content-Type"}, false, false},
      {{"Host", "Content-Length", "content-length"}, true, false},
      {{"Host", "Content-Length", "Transfer-Encoding"}, true, false},
      {{"Host", "Transfer-Encoding"}, false, false},  // chunked alone: the library reads it
      {{"Host", "Sec-Fetch-Site", "Sec-Fetch-Site "}, true, false},
      {{"Host", "X\tY"}, true, false},
      {{"Host", "host"}, false, true},
      {{"Host", "Origin", "ORIGIN"}, false, true},
      {{"Host", "Sec-Fetch-Site", "sec-fetch-site"}, false, true},
      {{"Host", "Sec-Fetch-Mode", "Sec-Fetch-Dest"}, false, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    const HeadNames seen = LookAtHeadNames(c.names);
    EXPECT_EQ(seen.malformed, c.malformed) << testing::PrintToString(c.names);
    EXPECT_EQ(seen.repeats_one_that_may_come_once, c.repeats) << testing::PrintToString(c.names);
  }
}

}  // namespace
}  // namespace scores::web
