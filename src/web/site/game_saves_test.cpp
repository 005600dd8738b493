// A game's saves kept as files: where each lies, what is refused, and that
// only the newest tab's writes are kept.

#include "web/site/game_saves.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/env_setting.h"
#include "support/scratch_folder.h"
#include "web/rules/save_file.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// A .sol as Ruffle writes it, with `filler` bytes of body.
std::string Sol(std::string_view name, std::size_t filler = 0) {
  std::string rest = std::string("TCSO\x00\x04\x00\x00\x00\x00", 10);
  rest += static_cast<char>(name.size() >> 8);
  rest += static_cast<char>(name.size() & 0xFF);
  rest += std::string(name) + std::string("\x00\x00\x00\x00", 4) + std::string(filler, 'x');
  std::string sol("\x00\xBF", 2);
  for (int shift = 24; shift >= 0; shift -= 8) sol += static_cast<char>((rest.size() >> shift) & 0xFF);
  return sol + rest;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class GameSavesInData : public testing::Test {
 protected:
  ScratchFolder scratch_{"scores-saves"};
  fs::path game_ = scratch_.path() / "games" / "Zählen";
  EnvSetting data_{"XDG_DATA_HOME", (scratch_.path() / "data").c_str()};
  EnvSetting home_{"HOME", scratch_.path().c_str()};
  fs::path saves_ = scratch_.path() / "data" / "scores-web" / "SharedObjects" / "localhost" / game_.relative_path();

  void SetUp() override { fs::create_directories(game_); }
};

TEST_F(GameSavesInData, EachSaveIsAFileWhereRufflesDesktopPlayerKeepsIt) {
  GameSaves saves(game_.string(), std::nullopt);
  const GameSaves::Listing first = saves.Open();
  EXPECT_TRUE(first.saves.empty());
  EXPECT_EQ(first.problem, std::nullopt);
  struct Case {
    std::string key;
    fs::path file;
  };
  const Case cases[] = {
      {"game.swf/spielstand", saves_ / "game.swf" / "spielstand.sol"},
      {"sub/level.swf/x", saves_ / "sub" / "level.swf" / "x.sol"},
      {"game.swf/#a/b", saves_ / "game.swf" / "#a" / "b.sol"},
      {"/oben", saves_ / "oben.sol"},
  };
  for (const Case& c : cases) {
    const SaveOutcome outcome = saves.Write(first.tab, c.key, Sol(c.key));
    EXPECT_EQ(outcome.status, 200) << c.key << ": " << outcome.problem;
    EXPECT_EQ(Read(c.file), Sol(c.key)) << c.key;
    EXPECT_EQ(fs::status(c.file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all) << c.key;
  }
  // The next start lists them under the keys the page puts them back at.
  const GameSaves::Listing next = GameSaves(game_.string(), std::nullopt).Open();
  std::vector<std::pair<std::string, std::string>> expected = {
      {"game.swf/#a/b", Sol("game.swf/#a/b")},
      {"game.swf/spielstand", Sol("game.swf/spielstand")},
      {"oben", Sol("/oben")},
      {"sub/level.swf/x", Sol("sub/level.swf/x")},
  };
  EXPECT_EQ(next.saves, expected);
  // A clear() of the movie removes the file, and only it.
  GameSaves again(game_.string(), std::nullopt);
  const std::uint64_t tab = again.Open().tab;
  EXPECT_EQ(again.Remove(tab, "game.swf/spielstand").status, 200);
  EXPECT_FALSE(fs::exists(saves_ / "game.swf" / "spielstand.sol"));
  EXPECT_TRUE(fs::exists(saves_ / "game.swf" / "#a" / "b.sol"));
  EXPECT_EQ(again.Remove(tab, "game.swf/never").status, 200);
}

TEST_F(GameSavesInData, OnlyTheTabThatOpenedTheGameLastWrites) {
  GameSaves saves(game_.string(), std::nullopt);
  const std::uint64_t older = saves.Open().tab;
  const std::uint64_t newer = saves.Open().tab;
  EXPECT_EQ(saves.Write(newer, "game.swf/x", Sol("new")).status, 200);
  EXPECT_EQ(saves.Write(older, "game.swf/x", Sol("old")).status, 409);
  EXPECT_EQ(saves.Remove(older, "game.swf/x").status, 409);
  EXPECT_EQ(Read(saves_ / "game.swf" / "x.sol"), Sol("new"));
}

TEST_F(GameSavesInData, AProjectorsMovieKeepsItsSavesUnderTheProjectorsName) {
  GameSaves saves(game_.string(), "Spiel.exe");
  EXPECT_EQ(saves.Write(saves.Open().tab, "movie.swf/stand", Sol("stand")).status, 200);
  EXPECT_EQ(Read(saves_ / "Spiel.exe" / "stand.sol"), Sol("stand"));
  const GameSaves::Listing listing = GameSaves(game_.string(), "Spiel.exe").Open();
  ASSERT_EQ(listing.saves.size(), 1u);
  EXPECT_EQ(listing.saves[0].first, "movie.swf/stand");
}

TEST_F(GameSavesInData, WhatIsRefusedLeavesEverySaveAsItWas) {
  GameSaves saves(game_.string(), std::nullopt);
  const std::uint64_t tab = saves.Open().tab;
  ASSERT_EQ(saves.Write(tab, "game.swf/x", Sol("x")).status, 200);
  // Up to 16 MiB in all: fifteen saves of 1 MiB fit, a sixteenth with the
  // first does not.
  const std::size_t filler = kLongestSave - Sol("big").size();
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(saves.Write(tab, "game.swf/big" + std::to_string(i), Sol("big", filler)).status, 200) << i;
  }
  struct Case {
    std::string name;
    std::string key;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      {"a folder above the game", "../x", Sol("x"), 400},
      {"a hidden part", "game.swf/.x", Sol("x"), 400},
      {"a name getLocal refuses", "game.swf/a b", Sol("x"), 400},
      {"no .sol", "game.swf/x", "&n1=Anna", 400},
      {"one byte past 1 MiB", "game.swf/x", Sol("big", filler + 1), 413},
      {"past 16 MiB of saves", "game.swf/big15", Sol("big", filler), 413},
  };
  for (const Case& c : cases) {
    const SaveOutcome outcome = saves.Write(tab, c.key, c.bytes);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_FALSE(outcome.problem.empty()) << c.name;
  }
  EXPECT_TRUE(Read(saves_ / "game.swf" / "x.sol") == Sol("x"));  // not printed: it may be 1 MiB
  EXPECT_FALSE(fs::exists(saves_ / "game.swf" / "big15.sol"));
  EXPECT_FALSE(fs::exists(scratch_.path() / "games" / "x.sol"));
  // Replacing a save counts its new size, not both.
  EXPECT_EQ(saves.Write(tab, "game.swf/big0", Sol("big", filler - 1)).status, 200);
}

// Saves from before: Ruffle's desktop player's win over Flash Player's, of
// Flash Player's profiles the newest file; taken at the game's first start
// only, so that a save removed since stays removed.
TEST_F(GameSavesInData, AtTheFirstStartTheSavesOfOtherPlayersAreTakenOver) {
  const fs::path ruffle =
      scratch_.path() / "data" / "ruffle" / "SharedObjects" / "localhost" / AsInAddress(game_.string()).substr(1);
  const fs::path flash = scratch_.path() / ".macromedia" / "Flash_Player" / "#SharedObjects";
  const fs::path older = flash / "AAAAAAAA" / "localhost" / game_.relative_path();
  const fs::path newer = flash / "BBBBBBBB" / "localhost" / game_.relative_path();
  const auto put = [](const fs::path& file, const std::string& content, int age) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(age));
  };
  put(ruffle / "game.swf" / "x.sol", Sol("ruffle x"), 1);
  put(older / "game.swf" / "x.sol", Sol("flash x"), 0);
  put(older / "game.swf" / "y.sol", Sol("older y"), 2);
  put(newer / "game.swf" / "y.sol", Sol("newer y"), 1);
  put(newer / "game.swf" / "z.sol", "no sol", 1);
  put(newer / "other.swf" / ".hidden.sol", Sol("hidden"), 1);
  GameSaves saves(game_.string(), std::nullopt);
  const GameSaves::Listing first = saves.Open();
  const std::vector<std::pair<std::string, std::string>> taken = {
      {"game.swf/x", Sol("ruffle x")},
      {"game.swf/y", Sol("newer y")},
  };
  EXPECT_EQ(first.saves, taken);
  ASSERT_TRUE(first.taken_over);
  EXPECT_NE(first.taken_over->find(ruffle.string()), std::string::npos) << *first.taken_over;
  EXPECT_NE(first.taken_over->find(newer.string()), std::string::npos) << *first.taken_over;
  EXPECT_EQ(Read(saves_ / "game.swf" / "x.sol"), Sol("ruffle x"));
  // Nothing of the other players' is changed, and a save removed here is
  // not taken again.
  EXPECT_EQ(Read(ruffle / "game.swf" / "x.sol"), Sol("ruffle x"));
  EXPECT_EQ(saves.Remove(first.tab, "game.swf/x").status, 200);
  const GameSaves::Listing next = GameSaves(game_.string(), std::nullopt).Open();
  EXPECT_EQ(next.taken_over, std::nullopt);
  ASSERT_EQ(next.saves.size(), 1u);
  EXPECT_EQ(next.saves[0].first, "game.swf/y");
}

TEST_F(GameSavesInData, AnotherPlayersFolderReachedThroughALinkIsNotRead) {
  const fs::path elsewhere = scratch_.path() / "elsewhere";
  fs::create_directories(elsewhere / "game.swf");
  std::ofstream(elsewhere / "game.swf" / "x.sol", std::ios::binary) << Sol("planted");
  const fs::path ruffle = scratch_.path() / "data" / "ruffle" / "SharedObjects" / "localhost" / game_.relative_path();
  fs::create_directories(ruffle.parent_path());
  fs::create_directory_symlink(elsewhere, ruffle);
  const GameSaves::Listing listing = GameSaves(game_.string(), std::nullopt).Open();
  EXPECT_TRUE(listing.saves.empty());
  EXPECT_EQ(listing.taken_over, std::nullopt);
}

TEST_F(GameSavesInData, ALinkInTheSaveFoldersPlaceIsNotFollowed) {
  const fs::path elsewhere = scratch_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(saves_);
  fs::create_directory_symlink(elsewhere, saves_ / "game.swf");
  GameSaves saves(game_.string(), std::nullopt);
  const SaveOutcome outcome = saves.Write(saves.Open().tab, "game.swf/x", Sol("x"));
  EXPECT_EQ(outcome.status, 500);
  EXPECT_NE(outcome.problem.find("Dateizugriff verweigert"), std::string::npos) << outcome.problem;
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace scores::web
