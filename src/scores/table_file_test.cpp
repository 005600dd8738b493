#include "scores/table_file.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/error_of.h"

namespace scores {
namespace {

constexpr TableLayout kFirst = kFirstKindLayout;
constexpr TableLayout kSecond = kSecondKindLayout;

ScoreTable Numbered() {
  ScoreTable table;
  for (int place = 1; place <= kPlaces; ++place) {
    table.Set(place, {"p" + std::to_string(place), 1000 - place, place, "d" + std::to_string(place)});
  }
  return table;
}

TEST(FormatTable, WritesOneCrLfLinePerPlaceAndTheClosingLine) {
  ScoreTable table;
  table.Set(7, {"Anna", 120, 0, "14.12.2001"});
  const std::string content = FormatTable(kFirst, table);
  EXPECT_TRUE(content.starts_with("&n1=&p1=0&d1=\r\n&n2=&p2=0&d2=\r\n"));
  EXPECT_NE(content.find("\r\n&n7=Anna&p7=120&d7=14.12.2001\r\n"), std::string::npos);
  EXPECT_TRUE(content.ends_with("&n100=&p100=0&d100=\r\n&ok=1\r\n"));

  table.Set(7, {"Anna", 12, 95, "14.12.2001"});
  const std::string second = FormatTable(kSecond, table);
  EXPECT_NE(second.find("\r\n&name7=Anna&punkte7=12&zeit7=95&datum7=14.12.2001\r\n"), std::string::npos);
  EXPECT_TRUE(second.starts_with("&name1=&punkte1=0&zeit1=0&datum1=\r\n"));
}

TEST(ParseTable, ReadsBackWhatWasWritten) {
  for (auto layout : {TableLayout(kFirst), TableLayout(kSecond)}) {
    ScoreTable expected = Numbered();
    if (layout.size() == 3) {
      for (int place = 1; place <= kPlaces; ++place) {
        Row row = Owned(expected.at(place));
        row.time = 0;
        expected.Set(place, row);
      }
    }
    EXPECT_EQ(ParseTable(layout, FormatTable(layout, expected)), expected);
  }
}

// Each damaged file fails at the first number field that cannot be read.
TEST(ParseTable, StopsAtTheFirstBadNumber) {
  const std::string good = FormatTable(kFirst, Numbered());
  std::string lf_only = good;
  for (std::size_t at; (at = lf_only.find("\r\n")) != std::string::npos;) lf_only.erase(at, 1);
  std::string short_file = good.substr(0, good.find("&n51="));
  std::string missing_head = good;
  missing_head.erase(missing_head.find("&p3=997"), 7);

  struct Case {
    std::string name;
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {"LF-only lines read as one line", lf_only, "''"},
      {"fewer than 100 lines", short_file, "''"},
      {"a missing head", missing_head, "''"},
      {"a table of the other kind", FormatTable(kSecond, Numbered()), "''"},
      {"a bad stored score", "&n1=a&p1=12x&d1=", "'12x'"},
  };
  for (const Case& c : cases) {
    const std::optional<Error> e = ErrorOf([&] { ParseTable(kFirst, c.content); });
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->text(), c.error + " ist kein gültiger Integerwert") << c.name;
  }
}

TEST(ParseTable, IgnoresTheClosingLineAndAnythingAfterIt) {
  const ScoreTable table = ParseTable(kFirst, FormatTable(kFirst, Numbered()) + "garbage\r\n&p101=x");
  EXPECT_EQ(table.at(100).name, "p100");
}

TEST(InsertAt, ShiftsTheRestDownAndDropsPlace100) {
  ScoreTable table = Numbered();
  table.InsertAt(3, {"new", 5, 0, "today"});
  EXPECT_EQ(table.at(2).name, "p2");
  EXPECT_EQ(table.at(3).name, "new");
  EXPECT_EQ(table.at(4), Numbered().at(3));
  EXPECT_EQ(table.at(100), Numbered().at(99));

  table = Numbered();
  table.InsertAt(100, {"last", 1, 0, ""});
  EXPECT_EQ(table.at(99), Numbered().at(99));
  EXPECT_EQ(table.at(100).name, "last");
}

}  // namespace
}  // namespace scores
