#include "web/rules/table_panel.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(PanelRows, TablesOfBothKindsAndTheSettingsOnly) {
  using Rows = std::optional<std::vector<std::string>>;
  struct Case {
    std::string name;
    std::string head;
    MovieCoding coding;
    Rows rows;
  };
  const Case cases[] = {
      {"highscores.txt", "&n1=Anna&p1=120&d1=1.2.2026\r\n&n2=&p2=0&d2=\r\n&n3=&p3=0&d3=\r\n&n4=&p4=0&d4=\r\n",
       MovieCoding::kUtf8, Rows{{"&n1=Anna&p1=120&d1=1.2.2026", "&n2=&p2=0&d2=", "&n3=&p3=0&d3="}}},
      {"zeiten.txt", "&name1=Bob&punkte1=42&zeit1=42\r\n", MovieCoding::kUtf8,
       Rows{{"&name1=Bob&punkte1=42&zeit1=42"}}},
      // A Flash 5 movie's text is in its code page; the panel shows it.
      {"t.txt", "&n1=J\xFCrgen&p1=7&d1=\r\n", MovieCoding::kWindows1252, Rows{{"&n1=J\xC3\xBCrgen&p1=7&d1="}}},
      {"config.dat", "&level=3&sound=on", MovieCoding::kUtf8, Rows{{"&level=3&sound=on"}}},
      {"config.dat", "", MovieCoding::kUtf8, Rows{std::vector<std::string>{}}},
      // A head cut in the middle of a row still shows its start.
      {"t.txt", "&n1=" + std::string(300, 'x'), MovieCoding::kUtf8, Rows{{"&n1=" + std::string(196, 'x') + "..."}}},
      {"game.swf", "FWS\x05", MovieCoding::kUtf8, std::nullopt},
      {"vars.txt", "&fromText=yes&", MovieCoding::kUtf8, std::nullopt},
      {"readme.txt", "n1=Anna", MovieCoding::kUtf8, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelRows(c.name, c.head, c.coding), c.rows) << c.name << ": " << c.head;
}

TEST(PanelJson, NamesRowsWhereTheyAreKeptAndTheSaves) {
  EXPECT_EQ(PanelJson(std::nullopt, {}, {}), R"({"kept":null,"files":[],"saves":[]})");
  EXPECT_EQ(PanelJson("/home/a/.local/share/scores-web/ab",
                      {{"t.txt", true, {"&n1=A\"b&p1=1&d1=", "&n2=&p2=0&d2="}}, {"config.dat", false, {}}},
                      {{"game.swf/stand", 321, 1797465600}, {"game.swf/#a/b", 0, 0}}),
            R"({"kept":"/home/a/.local/share/scores-web/ab","files":[{"name":"t.txt","kept":true,"rows":)"
            R"(["&n1=A\"b&p1=1&d1=","&n2=&p2=0&d2="]},{"name":"config.dat","kept":false,"rows":[]}],)"
            R"("saves":[{"key":"game.swf/stand","size":321,"changed":1797465600},)"
            R"({"key":"game.swf/#a/b","size":0,"changed":0}]})");
}

}  // namespace
}  // namespace scores::web
