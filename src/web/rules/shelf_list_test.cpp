// How the shelf names and groups its games for a player.

#include "web/rules/shelf_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace scores::web {
namespace {

// Each game's heading and name, in the order the list shows them.
using Shown = std::vector<std::pair<std::string, std::string>>;

Shown ShownOf(const std::vector<std::string>& paths) {
  std::vector<ShelfEntry> games;
  // Version and projector are fillers: names and headings come from the paths alone.
  for (const std::string& path : paths) games.push_back({path, 6, false});
  Shown shown;
  for (const ShelfGroup& group : ShelfGroups(games)) {
    for (const ShownGame& game : group.games) shown.emplace_back(group.heading, game.name);
  }
  return shown;
}

// Expected lists are in the order shown, so a wrong order fails as well as a wrong name. The
// heading moves up by one folder at most: "Kinder/Spiel/spiel.swf" stands under "Kinder" although
// that folder holds no other game either.
TEST(ShelfGroups, NamesAndHeadingsAsAPlayerReadsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    Shown shown;
  };
  // Names are settled in rounds. For "Zebra.swf", "Zebra/spiel.swf" and "Tiere/spiel.swf" the two
  // named "spiel" first move to their folders' names. Now "Zebra" is shown twice, so both of those
  // move on: the first to "Zebra.swf", the second to its folders' path, which is "Zebra" again but
  // no longer clashes.
  const Case cases[] = {
      {"a game by its file's name, without the extension",
       {"Zählen mit Zebra.swf", "Rennen.EXE"},
       {{"", "Rennen"}, {"", "Zählen mit Zebra"}}},
      {"a game alone in its folder is listed under the folder above",
       {"Kinder/Übungen/Zählen mit Zebra/Zählen mit Zebra.swf", "Kinder/Übungen/Rechnen/start.swf",
        "Kinder/Memory.swf"},
       {{"Kinder", "Memory"}, {"Kinder / Übungen", "start"}, {"Kinder / Übungen", "Zählen mit Zebra"}}},
      {"games sharing a folder are listed under it", {"Pack/a.swf", "Pack/b.swf"}, {{"Pack", "a"}, {"Pack", "b"}}},
      {"two games of one name show their folders' names",
       {"Rennen/spiel.swf", "Puzzle/spiel.swf", "spiel2.swf"},
       {{"", "Puzzle"}, {"", "Rennen"}, {"", "spiel2"}}},
      {"names of any case alike clash", {"a/Spiel.swf", "b/SPIEL.swf"}, {{"", "a"}, {"", "b"}}},
      {"folders of one name: their paths below the shelf",
       {"Kinder/Spiel/spiel.swf", "Alt/Spiel/spiel.swf"},
       {{"Alt", "Alt/Spiel"}, {"Kinder", "Kinder/Spiel"}}},
      {"one folder, one name: the file's whole name",
       {"Zebra/Zebra.swf", "Zebra/Zebra.exe"},
       {{"Zebra", "Zebra.exe"}, {"Zebra", "Zebra.swf"}}},
      {"a folder's name that another game shows: further on for both",
       {"Zebra.swf", "Zebra/spiel.swf", "Tiere/spiel.swf"},
       {{"", "Tiere"}, {"", "Zebra"}, {"", "Zebra.swf"}}},
      {"a game in the shelf and one in a folder of one name",
       {"spiel.swf", "Alt/spiel.swf"},
       {{"", "Alt"}, {"", "spiel.swf"}}},
      {"a name only a dot begins keeps it", {".swf", "x/.swf"}, {{"", ".swf"}, {"", "x"}}},
      {"folders only the case tells apart stay apart",
       {"pack/a.swf", "pack/b.swf", "Pack/c.swf", "Pack/d.swf"},
       {{"Pack", "c"}, {"Pack", "d"}, {"pack", "a"}, {"pack", "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownOf(c.paths), c.shown) << c.what;
}

TEST(ShelfGroups, NoTwoGamesShowOneName) {
  std::vector<std::string> paths;
  // Folders and files share the names "a" and "b", and "a" and "A" differ in case only, so games
  // clash again after their first move and have to go further down their choices.
  for (const char* folder : {"a", "b", "a/b", "b/a", "A"}) {
    for (const char* file : {"spiel.swf", "spiel.exe", "a.swf", "b.swf"})
      paths.push_back(std::string(folder) + "/" + file);
  }
  paths.push_back("spiel.swf");
  const Shown shown = ShownOf(paths);
  // A game that was lost could not show up as a duplicate below, so the count is checked first.
  ASSERT_EQ(shown.size(), paths.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Starting after i compares each pair once and no game with itself. The comparison is exact,
    // unlike the one that picks the names, which takes letters of any case as alike.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      // Only "a/…" and "A/…" may stay alike: their whole paths differ in case only.
      if (shown[i].second == shown[j].second) ADD_FAILURE() << shown[i].second;
    }
  }
}

TEST(ShelfListingJson, StandsInsideAScriptElement) {
  // A "<" is put into the heading, the path and the notice, as each is written at a different
  // place. The game gives no reason for a refusal, which has to come out as null and not as an
  // empty string.
  const ShelfListing listing{
      .groups = {{"Spiele </script>", {{"x</script>/a b.swf", "a b", 6, true}}}},
      .recent = {"x</script>/a b.swf"},
      .notices = {"Zu \"viele\" <Spiele>"},
      .empty = false,
  };
  const std::string json = ShelfListingJson(listing);
  EXPECT_EQ(json.find('<'), std::string::npos) << json;
  // The path appears in two spellings: as "path" with "<" as a JSON escape, and inside the links
  // percent-encoded, where its "/" becomes %2F too. The recent entry is given as a path and comes
  // out as the same link as the game's.
  EXPECT_EQ(json,
            R"({"groups":[{"heading":"Spiele \u003c/script>","games":[{"name":"a b","path":"x\u003c/script>/a b.swf",)"
            R"("link":".scores-web/play/x%3C%2Fscript%3E%2Fa%20b.swf","version":6,"projector":true,"refused":null}]}],)"
            R"("recent":[".scores-web/play/x%3C%2Fscript%3E%2Fa%20b.swf"],"notices":["Zu \"viele\" \u003cSpiele>"],)"
            R"("empty":false})");
}

TEST(ShelfListingJson, SaysWhyAGameCannotBePlayed) {
  // The groups come from ShelfGroups here, so the reason has to survive the grouping as well as
  // the writing.
  const ShelfListing listing{.groups = ShelfGroups({{"x.swf", 5, false, "Liegt <hier>"}})};
  // The closing brace in the text looked for pins the reason as the last member of the game's
  // object.
  EXPECT_NE(ShelfListingJson(listing).find(R"("projector":false,"refused":"Liegt \u003chier>"})"), std::string::npos)
      << ShelfListingJson(listing);
}

}  // namespace
}  // namespace scores::web
