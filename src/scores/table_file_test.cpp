/*
 * Tests FormatTable, ParseTable and ScoreTable::InsertAt on tables built in memory, without
 * touching a file. Parsing is tried on the formatted text of Numbered(), whole or damaged at one
 * spot, and checked by the rows or the conversion error it gives. The quick reading inside
 * ParseTable is held to ParseTableBySearch, which must give the same table or the same error for
 * each listed text.
 */
#include "scores/table_file.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/error_of.h"

namespace scores {
namespace {

constexpr TableLayout kFirst = kFirstKindLayout;
constexpr TableLayout kSecond = kSecondKindLayout;

// Gives each place its own name, points, time and date, so a shifted row or a swapped field shows
// up in a comparison. Place 7 holds p7, 993, 7 and d7; the points fall from 999 to 900.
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
    // Three fields mean the first kind, whose file has no time: parsing leaves 0 there, so the
    // expected rows must hold 0 too. Owned gives a copy to change before it is set back.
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
  // Takes out the seven characters of "&p3=997", so place 3 has no points field.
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

// The quick reading of written lines and the general search give the same
// table, or the same report, for files near the written form: each case
// changes one line of a saved table the way another program or a hand might.
TEST(ParseTable, ReadsEveryLineAsTheFieldSearchDoes) {
  const std::string good = FormatTable(kFirst, Numbered());
  const std::string line7 = "&n7=p7&p7=993&d7=d7\r\n";
  // Without a match, with_line7 would pass npos to replace, which throws, and the cases would fail
  // for the wrong reason.
  ASSERT_NE(good.find(line7), std::string::npos);
  const auto with_line7 = [&](const std::string& line) {
    return std::string(good).replace(good.find(line7), line7.size(), line);
  };
  // The text up to its last row, with that row's line in its place and
  // nothing after it.
  const auto with_last = [](const std::string& text, const std::string& line) {
    return text.substr(0, text.find("&n100=")) + line;
  };
  // The head &d100= with no date after it is 6 bytes, fewer than the 12 that
  // WrittenLineReader::Read needs from a head's start to the end of the text, so this last line
  // goes to the general search although it is well formed.
  ScoreTable undated_table = Numbered();
  undated_table.Set(100, {"p100", 900, 0, ""});
  const std::string undated = FormatTable(kFirst, undated_table);
  struct Case {
    std::string name;
    std::string content;
    std::string name7;  // what place 7 reads, or the subject of the report
  };
  // Values of 70, 80 and 100 bytes pass the 64 that ValueEnd can scan in blocks and reach its
  // FindByte search. $3E1 is 3*256 + 14*16 + 1 = 993, the same points as written. A name may be
  // empty, so the capital &N7= gives no error, while a missing p7 is reported as ''.
  const Case cases[] = {
      {"as written", good, "p7"},
      {"fields in another order", with_line7("&d7=d7&p7=993&n7=x\r\n"), "x"},
      {"a pair more after the last", with_line7("&n7=x&p7=993&d7=d7&n7=y\r\n"), "x"},
      {"a pair more in front", with_line7("&p7=5&n7=x&p7=993&d7=d7\r\n"), "x"},
      {"the heads of another place", with_line7("&n8=x&p8=1&d8=\r\n"), "''"},
      {"a head in capitals", with_line7("&N7=x&p7=993&d7=d7\r\n"), ""},
      {"a value with = in it", with_line7("&n7=a=b&p7=993&d7=d=7\r\n"), "a=b"},
      {"a line without its CR", with_line7("&n7=x&p7=993&d7=d7\n"), "''"},  // line 8 reads line 9
      {"CR alone", with_line7("&n7=x&p7=993&d7=d7\r"), "x"},
      {"two LFs after the CR", with_line7("&n7=x&p7=993&d7=d7\r\n\n"), "x"},
      {"a score with blanks and zeros", with_line7("&n7=x&p7=  0993&d7=d7\r\n"), "x"},
      {"a score in hexadecimal", with_line7("&n7=x&p7=$3E1&d7=d7\r\n"), "x"},
      {"a long name", with_line7("&n7=" + std::string(100, 'x') + "&p7=993&d7=d7\r\n"), std::string(100, 'x')},
      {"a long date, the line's last value", with_line7("&n7=x&p7=993&d7=" + std::string(80, 'd') + "\r\n"), "x"},
      {"a long name cut by a CR", with_line7("&n7=" + std::string(70, 'x') + "\r&p7=993&d7=d7\r\n"), "''"},
      {"a score too large", with_line7("&n7=x&p7=99999999999&d7=d7\r\n"), "'99999999999'"},
      {"Ctrl-Z inside a name", with_line7("&n7=x\x1A&p7=993&d7=d7\r\n"), "''"},
      {"the file ending before place 100's date", good.substr(0, good.find("&d100=")), "p7"},
      {"the file ending after place 100's date", good.substr(0, good.find("\r\n&ok=1")), "p7"},
      {"the file ending after an empty date", undated.substr(0, undated.find("\r\n&ok=1")), "p7"},
      {"fewer than 100 lines", good.substr(0, good.find("&n51=")), "''"},
      // The last line, with no line end after it, cut by a CR inside a value:
      // its place ends at the CR. (A date long enough that every head of the
      // line is read the quick way.)
      {"a CR inside the last line's name", with_last(good, "&n100=p1\r00&p100=900&d100=17.12.2026"), "''"},
      {"a CR inside the last line's long name",
       with_last(good, "&n100=" + std::string(70, 'x') + "\ry&p100=900&d100=17.12.2026"), "''"},
      {"a CR inside the last line's score", with_last(good, "&n100=p100&p100=9\r00&d100=17.12.2026"), "p7"},
  };
  for (const Case& c : cases) {
    std::string quick_name7;
    std::string general_name7;
    // The name is copied into a string while the parsed table still lives; the table is gone at
    // the end of the statement.
    const std::optional<Error> quick = ErrorOf([&] { quick_name7 = ParseTable(kFirst, c.content).at(7).name; });
    const std::optional<Error> general =
        ErrorOf([&] { general_name7 = ParseTableBySearch(kFirst, c.content).at(7).name; });
    ASSERT_EQ(quick.has_value(), general.has_value()) << c.name;
    if (quick) {
      EXPECT_EQ(quick->number(), general->number()) << c.name;
      EXPECT_EQ(quick->text(), general->text()) << c.name;
      EXPECT_EQ(quick->text(), c.name7 + " ist kein gültiger Integerwert") << c.name;
    } else {
      // Whole tables are compared, as a line end taken wrongly at place 7 could show only in the
      // places after it.
      EXPECT_EQ(ParseTable(kFirst, c.content), ParseTableBySearch(kFirst, c.content)) << c.name;
      EXPECT_EQ(quick_name7, general_name7) << c.name;
      EXPECT_EQ(quick_name7, c.name7) << c.name;
    }
  }
}

// Places 3 to 99 move down by one, so old place 3 is at 4 and old place 99 at 100, while p100
// falls out.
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
