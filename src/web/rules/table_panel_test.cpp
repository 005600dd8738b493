/*
 * Checks PanelTableOf on literal names and heads, first the rows for many kinds of start, then the
 * column titles for a head of each layout. PanelJson is compared with whole strings, so the order
 * of its keys counts as well.
 */
#include "web/rules/table_panel.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

// What the panel shows of a file: the places with an entry as the movie
// reads them, or the settings; nothing of a file that is neither.
TEST(PanelTableOf, TheEntriesAsTheMovieReadsThem) {
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    std::string what;
    std::string name;
    std::string head;
    MovieCoding coding;
    // Without a value, no table is expected at all; empty Rows expects a table that has no entry
    // to show.
    std::optional<Rows> rows;
  };
  // Places 3 and 4 have points but no name, so ScoreRows leaves them out and no case expects them.
  const std::string empty_rest = "&n3=&p3=0&d3=\r\n&n4=&p4=0&d4=\r\n";
  const Case cases[] = {
      {"a table of the first kind", "highscores.txt",
       "&n1=Anna&p1=120&d1=1.2.2026\r\n&n2=Bob&p2=50&d2=2.2.2026\r\n" + empty_rest, MovieCoding::kUtf8,
       Rows{{"1", "Anna", "120", "1.2.2026"}, {"2", "Bob", "50", "2.2.2026"}}},
      {"the second kind", "zeiten.txt",
       "&name1=Bob&punkte1=42&zeit1=42&datum1=x\r\n&name2=&punkte2=0&zeit2=0&datum2=\r\n", MovieCoding::kUtf8,
       Rows{{"1", "Bob", "42", "42", "x"}}},
      {"a Flash 5 movie's code page", "t.txt", "&n1=J\xFCrgen&p1=7&d1=\r\n", MovieCoding::kWindows1252,
       Rows{{"1", "J\xC3\xBCrgen", "7", ""}}},
      {"a Flash 6 movie's UTF-8", "t.txt", "&n1=Zo\xC3\xAB&p1=57&d1=\r\n", MovieCoding::kUtf8,
       Rows{{"1", "Zo\xC3\xAB", "57", ""}}},
      {"+ and %XX as the variable loader reads them", "t.txt", "&n1=Anna+Maria%21&p1=5&d1=\r\n", MovieCoding::kUtf8,
       Rows{{"1", "Anna Maria!", "5", ""}}},
      {"an LF-only file: placed by the names", "t.txt", "&n1=A&p1=1&d1=\n&n2=B&p2=2&d2=\n", MovieCoding::kUtf8,
       Rows{{"1", "A", "1", ""}, {"2", "B", "2", ""}}},
      {"a head cut inside a row", "t.txt", "&n1=Anna&p1=5&d1=x\r\n&n2=Bo", MovieCoding::kUtf8,
       Rows{{"1", "Anna", "5", "x"}, {"2", "Bo", "", ""}}},
      {"no entry yet", "t.txt", "&n1=&p1=0&d1=\r\n" + empty_rest, MovieCoding::kUtf8, Rows{}},
      {"the settings", "config.dat", "&level=3&sound=on", MovieCoding::kUtf8, Rows{{"level", "3"}, {"sound", "on"}}},
      {"no settings", "config.dat", "", MovieCoding::kUtf8, Rows{}},
      {"a movie", "game.swf", "FWS\x05", MovieCoding::kUtf8, std::nullopt},
      {"other variables", "vars.txt", "&fromText=yes&", MovieCoding::kUtf8, std::nullopt},
      {"no table's start", "readme.txt", "n1=Anna", MovieCoding::kUtf8, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PanelTable> table = PanelTableOf(c.name, c.head, c.coding);
    // Ends the test on a mismatch, because the next line would otherwise read c.rows where it
    // holds nothing.
    ASSERT_EQ(table.has_value(), c.rows.has_value()) << c.what;
    if (table) EXPECT_EQ(table->rows, *c.rows) << c.what;
  }
  // The titles come from the layout and not from the rows, so a head cut right after its first "="
  // is enough to get them all.
  EXPECT_EQ(PanelTableOf("t.txt", "&n1=", MovieCoding::kUtf8)->columns,
            (std::vector<std::string>{"Platz", "Name", "Punkte", "Datum"}));
  // The second layout has its time column between points and date.
  EXPECT_EQ(PanelTableOf("z.txt", "&name1=", MovieCoding::kUtf8)->columns,
            (std::vector<std::string>{"Platz", "Name", "Punkte", "Zeit", "Datum"}));
}

TEST(PanelJson, NamesRowsWhereTheyAreKeptAndTheSaves) {
  // With nothing to list, both arrays are still written, and a missing folder is null without
  // quotes.
  EXPECT_EQ(PanelJson(std::nullopt, {}, {}), R"({"kept":null,"files":[],"saves":[]})");
  // The quote inside the name must come out escaped, and the file with an empty table must still
  // get both of its arrays. Two files and two saves show the commas between elements.
  EXPECT_EQ(PanelJson("/home/a/.local/share/scores-web/ab",
                      {{"t.txt", true, {{"Platz", "Name"}, {{"1", "A\"b"}}}}, {"config.dat", false, {}}},
                      {{"game.swf/stand", 321, 1797465600}, {"game.swf/#a/b", 0, 0}}),
            R"({"kept":"/home/a/.local/share/scores-web/ab","files":[{"name":"t.txt","kept":true,)"
            R"("columns":["Platz","Name"],"rows":[["1","A\"b"]]},{"name":"config.dat","kept":false,"columns":[],)"
            R"("rows":[]}],)"
            R"("saves":[{"key":"game.swf/stand","size":321,"changed":1797465600},)"
            R"({"key":"game.swf/#a/b","size":0,"changed":0}]})");
}

}  // namespace
}  // namespace scores::web
