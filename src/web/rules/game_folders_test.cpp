// Which game of a shelf owns each folder.

#include "web/rules/game_folders.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

// A shelf: a movie above other games, a CD game whose data holds a movie,
// two games in one folder, and a folder whose name starts as another's.
const std::vector<FolderGame> kShelf = {
    {"/s/Spiele", false},           // Spiele/x.swf
    {"/s/Spiele/Pacman", false},    // Spiele/Pacman/pacman.swf
    {"/s/Spiele/CD", true},         // Spiele/CD/START.EXE
    {"/s/Spiele/CD/daten", false},  // Spiele/CD/daten/intro.swf: the CD's data
    {"/s/Spiele/Zwei", false},      // Spiele/Zwei/a.swf
    {"/s/Spiele/Zwei", false},      // Spiele/Zwei/b.swf
    {"/s/Spiele/Pac", false},       // Spiele/Pac/pac.swf
};

TEST(GameFolders, TheNearestGameAtOrAboveOwnsAFolder) {
  struct Case {
    std::string folder;
    std::string owner;
  };
  const Case cases[] = {
      {"/s/Spiele", "/s/Spiele"},
      {"/s/Spiele/Bilder", "/s/Spiele"},
      {"/s/Spiele/Pacman", "/s/Spiele/Pacman"},
      {"/s/Spiele/Pacman/level", "/s/Spiele/Pacman"},
      {"/s/Spiele/Pac", "/s/Spiele/Pac"},      // not Pacman's: a name of its own
      {"/s/Spiele/CD/daten", "/s/Spiele/CD"},  // the projector's data
      {"/s/Spiele/CD/daten/mehr", "/s/Spiele/CD"},
      {"/s/Spiele/Zwei", "/s/Spiele/Zwei"},
      {"/s", ""},
      {"/anders", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OwnerOf(c.folder, kShelf), c.owner) << c.folder;
}

TEST(GameFolders, AMovieBelowAProjectorsFolderIsItsData) {
  std::vector<std::string> games;
  for (const FolderGame& game : kShelf) {
    if (IsGame(game, kShelf)) games.push_back(game.folder);
  }
  EXPECT_EQ(games, (std::vector<std::string>{"/s/Spiele", "/s/Spiele/Pacman", "/s/Spiele/CD", "/s/Spiele/Zwei",
                                             "/s/Spiele/Zwei", "/s/Spiele/Pac"}));
  // A projector below a projector stays a game.
  EXPECT_TRUE(IsGame({"/s/CD/zwei", true}, {{"/s/CD", true}, {"/s/CD/zwei", true}}));
}

TEST(GameFolders, WhatOtherGamesOwnBelowAGamesFolder) {
  std::vector<FolderGame> games = kShelf;
  std::erase_if(games, [](const FolderGame& game) { return !IsGame(game, kShelf); });
  EXPECT_EQ(OwnedByOthers("/s/Spiele", games),
            (std::vector<std::string>{"/s/Spiele/CD", "/s/Spiele/Pac", "/s/Spiele/Pacman", "/s/Spiele/Zwei"}));
  EXPECT_EQ(OwnedByOthers("/s/Spiele/CD", games), std::vector<std::string>{});  // its data is its own
  EXPECT_EQ(OwnedByOthers("/s/Spiele/Pacman", games), std::vector<std::string>{});
  // A single movie owns everything below its folder.
  EXPECT_EQ(OwnedByOthers("/s/Spiele", {{"/s/Spiele", false}}), std::vector<std::string>{});
}

}  // namespace
}  // namespace scores::web
