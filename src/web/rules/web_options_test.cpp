/*
 * Runs ParseWebOptions on lists of arguments. Accepted ones are compared field by field, help is
 * tried in several positions, and wrong ones must raise an Error whose filled-in text matches word
 * for word.
 */
#include "web/rules/web_options.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/error_of.h"

namespace scores::web {
namespace {

TEST(ParseWebOptions, TakesThePortTheBrowserAndOneMovie) {
  struct Case {
    std::vector<std::string> arguments;
    std::uint16_t port;
    bool open;
    std::string movie;
  };
  // Port 0 is expected where no --port is given. The last name is UTF-8 that must pass through
  // unchanged; its literal is split because the "d" would otherwise be read as one more hex digit
  // of the escape before it.
  const Case cases[] = {
      {{"game.swf"}, 0, false, "game.swf"},
      {{"--port", "8080", "game.swf"}, 8080, false, "game.swf"},
      {{"game.swf", "--port=65535", "--open"}, 65535, true, "game.swf"},
      {{"--open", "-"}, 0, true, "-"},
      {{"Gra \xC5\x81\xC3\xB3"
        "d\xC5\xBA.exe"},
       0,
       false,
       "Gra \xC5\x81\xC3\xB3"
       "d\xC5\xBA.exe"},
  };
  for (const Case& c : cases) {
    const WebOptions options = ParseWebOptions(c.arguments);
    EXPECT_EQ(options.port, c.port);
    EXPECT_EQ(options.open, c.open);
    EXPECT_EQ(options.movie, c.movie);
  }
}

// Help wins over everything else, even over a wrong option or none.
TEST(ParseWebOptions, HelpWhereverItStands) {
  // The last list has a bad port and an unknown option ahead of --help; the first pass returns
  // before either is read.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"game.swf", "--help"}, {"--port", "x", "--bogus", "--help"}}) {
    EXPECT_TRUE(ParseWebOptions(arguments).help) << arguments.back();
  }
  EXPECT_FALSE(ParseWebOptions({"game.swf"}).help);
}

TEST(ParseWebOptions, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // "-1" and "80x" fail for a character that is no digit, the twenty-digit number for its length
  // before it is converted, 0 and 65536 for the range.
  const Case cases[] = {
      {{}, "no movie named"},
      {{"--open"}, "no movie named"},
      {{"a.swf", "b.swf"}, "one movie only; 'b.swf' is a second"},
      {{"--port"}, "--port needs a number"},
      {{"--port", "0", "a.swf"}, "--port takes a number from 1 to 65535, not '0'"},
      {{"--port=65536", "a.swf"}, "--port takes a number from 1 to 65535, not '65536'"},
      {{"--port", "-1", "a.swf"}, "--port takes a number from 1 to 65535, not '-1'"},
      {{"--port", "80x", "a.swf"}, "--port takes a number from 1 to 65535, not '80x'"},
      {{"--port=", "a.swf"}, "--port takes a number from 1 to 65535, not ''"},
      {{"--port", "99999999999999999999", "a.swf"},
       "--port takes a number from 1 to 65535, not '99999999999999999999'"},
      {{"--verbose", "a.swf"}, "unknown option '--verbose'"},
  };
  for (const Case& c : cases) {
    const std::optional<Error> e = ErrorOf([&] { ParseWebOptions(c.arguments); });
    // Stops here where nothing was raised, since the lines below read the error.
    ASSERT_TRUE(e) << c.says;
    EXPECT_EQ(e->number(), kOwnCheck);
    EXPECT_EQ(FillIn(e->format(), e->subject()), c.says);
  }
}

}  // namespace
}  // namespace scores::web
