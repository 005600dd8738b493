#include "scores/record_line.h"

#include <gtest/gtest.h>

#include "support/reference_forms.h"

namespace scores {
namespace {

TEST(ExtractValue, TakesTheValueUpToTheNextPair) {
  struct Case {
    const char* head;
    const char* line;
    const char* value;
  };
  const Case cases[] = {
      {"&n7=", "&n7=Anna&p7=120&d7=14.12.2001", "Anna"},
      {"&p7=", "&n7=Anna&p7=120&d7=14.12.2001", "120"},
      {"&d7=", "&n7=Anna&p7=120&d7=14.12.2001", "14.12.2001"},  // the last pair runs to the end
      {"&p7=", "&d7=x&p7=5&n7=y", "5"},                         // pair order does not matter
      {"&p7=", "&n7=Anna&d7=", ""},                             // no head: empty
      {"&n7=", "&n7=&p7=0&d7=", ""},
      {"&d7=", "&n7=&p7=0&d7=", ""},
      {"&n7=", "&n7=a=b&p7=1", "a=b"},          // only "&" ends a value
      {"&n1=", "&n10=Ten&n1=One", "One"},       // &n1= is not inside &n10=
      {"&p7=", "&n7=Bo&p7=99&p7=1&d7=", "99"},  // the first occurrence wins
      {"&p7=", "&P7=3", ""},                    // case-sensitive
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractValue(c.head, c.line), c.value) << c.head << " in " << c.line;
}

TEST(ExtractValue, FindsAForgedHeadInsideACutName) {
  // A name stored with "&" is cut there, and a head behind it is found first.
  EXPECT_EQ(ExtractValue("&n3=", "&n3=x&p3=2147483647&p3=5&d3="), "x");
  EXPECT_EQ(ExtractValue("&p3=", "&n3=x&p3=2147483647&p3=5&d3="), "2147483647");
}

TEST(PutHead, WritesAmpersandWordPlaceEquals) {
  struct Case {
    std::string_view word;
    int place;
    std::string_view head;
  };
  const Case cases[] = {
      {"n", 7, "&n7="}, {"d", 10, "&d10="}, {"punkte", 100, "&punkte100="}, {"abcdefg", 999, "&abcdefg999="}};
  for (const Case& c : cases) {
    char text[32];
    const char* const end = PutHead(text, HeadStart(c.word), PlaceEnd(c.place));
    EXPECT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)), c.head);
    EXPECT_EQ(PlaceEnd(c.place).digits(), std::to_string(c.place));
  }
}

TEST(PlaceEnd, AdvancesThroughEveryPlace) {
  PlaceEnd end(1);
  for (int place = 1; place < 999; ++place) {
    end.Advance();
    const PlaceEnd made(place + 1);
    ASSERT_EQ(end.digits(), made.digits()) << place + 1;
    ASSERT_EQ(end.size, made.size);
    ASSERT_EQ(end.bytes, made.bytes);
    ASSERT_EQ(end.mask, made.mask);
  }
}

}  // namespace
}  // namespace scores

namespace scores {
namespace {

// One pass over a line finds for each word what ExtractValue finds for its head.
TEST(ExtractValues, AgreesWithExtractValueForEveryHead) {
  const std::string_view words[] = {"name", "punkte", "zeit", "datum", "n", "p"};
  const char* lines[] = {
      "&name7=Anna&punkte7=12&zeit7=95&datum7=14.12.2001",
      "&datum7=x&zeit7=1&name7=&punkte7=3",
      "&name7=a&name7=b&punkte7=1&punkte7=2",
      "&name70=no&name7=yes&punkte77=1",
      "name7=x&&punkte7==5=&zeit7",
      "&n7=x&p7=2147483647&p7=5&d7=&name7=long",
      "",
      "&",
      "&&&",
  };
  for (const char* line : lines) {
    std::string_view values[std::size(words)];
    ExtractValues(line, words, 7, values);
    for (std::size_t i = 0; i < std::size(words); ++i) {
      EXPECT_EQ(values[i], ExtractValue(Head(words[i], 7).text(), line)) << words[i] << " in " << line;
    }
  }
}

}  // namespace
}  // namespace scores
