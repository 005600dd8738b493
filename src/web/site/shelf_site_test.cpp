// What the shelf answers: its page, the links that start a game, and
// nothing else.

#include "web/site/shelf_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/error.h"
#include "support/env_setting.h"
#include "support/scratch_folder.h"
#include "web/rules/encodings.h"
#include "web/rules/page.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

Request Get(const std::string& path) {
  Request request;
  request.method = "GET";
  request.path = std::string("/") + kSecret + "/" + path;
  request.host = "127.0.0.1:8080";
  return request;
}

// A click on the shelf's own page.
Request Click(const std::string& path) {
  Request request = Get(path);
  request.fetch_site = "same-origin";
  return request;
}

// The answer once what it leaves to be done later (a visit's scan) is done.
Response Done(Response response) { return response.command ? response.command() : response; }

// Whether the page's listing holds the game (its path below the shelf).
bool Lists(const Response& page, const std::string& path) {
  return page.body.find("\"path\":" + JsonString(path) + ",") != std::string::npos;
}

std::string HeaderOf(const Response& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

// A visit that comes while a scan runs is answered with that scan; one that
// comes after it with a new one. A click looks in the last scan only.
TEST(ShelfSite, AVisitDuringAScanGetsThatScan) {
  const ScratchFolder scratch("scores-shelf-site");
  std::ofstream(scratch.path() / "one.swf", std::ios::binary) << "FWS\x05";
  ShelfSite site(ShelfSetup{.secret = kSecret,
                            .port = 8080,
                            .folder = scratch.path().string(),
                            .title = "Spiele",
                            .open_game = [](const ShelfGame&) { return std::string("http://127.0.0.1:9000/f/"); },
                            .real_folder = {},
                            .log = {}});
  Response first = site.Answer(Get(""));
  Response during = site.Answer(Get(""));  // came before the first scan ended
  EXPECT_TRUE(Lists(Done(first), "one.swf"));
  std::ofstream(scratch.path() / "two.swf", std::ios::binary) << "FWS\x05";
  EXPECT_EQ(site.Answer(Click(".scores-web/play/two.swf")).status, 404);  // not in the last scan
  EXPECT_FALSE(Lists(Done(during), "two.swf"));
  EXPECT_TRUE(Lists(Done(site.Answer(Get(""))), "two.swf"));
  EXPECT_EQ(site.Answer(Click(".scores-web/play/two.swf")).status, 303);
}

TEST(ShelfSite, ListsTheGamesAfreshAndLeadsToEachOnesOwnServer) {
  const ScratchFolder scratch("scores-shelf-site");
  const fs::path shelf = scratch.path();
  fs::create_directories(shelf / "a");
  std::ofstream(shelf / "a" / "one.swf", std::ios::binary) << "FWS\x05 one";
  std::vector<std::string> opened;
  ShelfSite site(ShelfSetup{
      .secret = kSecret,
      .port = 8080,
      .folder = shelf.string(),
      .title = "Spiele <alt>",
      .open_game =
          [&opened](const ShelfGame& game) {
            if (game.name == "broken.swf") throw Error(5, "the movie cannot be read");
            if (game.name == "many.swf") throw IoError(kTooManyOpenFiles);
            opened.push_back(game.name);
            return std::string("http://127.0.0.1:9000/feedfeed/");
          },
      .real_folder = {},
      .log = {},
  });
  const Response later = site.Answer(Get(""));
  EXPECT_EQ(later.status, 503);  // where the server stops before the scan is made
  const Response page = Done(later);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Spiele &lt;alt&gt;</title>"), std::string::npos);
  EXPECT_NE(page.body.find(R"("name":"one","path":"a/one.swf","link":".scores-web/play/a%2Fone.swf","version":5,)"),
            std::string::npos)
      << page.body;
  EXPECT_EQ(HeaderOf(page, "Content-Security-Policy"), PagePolicy());
  // A game added since is there at the next visit.
  std::ofstream(shelf / "broken.swf", std::ios::binary) << "FWS\x06";
  std::ofstream(shelf / "many.swf", std::ios::binary) << "FWS\x06";
  EXPECT_NE(
      Done(site.Answer(Get(""))).body.find(R"("path":"broken.swf","link":".scores-web/play/broken.swf","version":6)"),
      std::string::npos);

  const Response play = site.Answer(Click(".scores-web/play/a/one.swf"));
  EXPECT_EQ(play.status, 303);
  EXPECT_EQ(HeaderOf(play, "Location"), "http://127.0.0.1:9000/feedfeed/#shelf");
  EXPECT_EQ(opened, std::vector<std::string>{"a/one.swf"});
  const Response broken = site.Answer(Click(".scores-web/play/broken.swf"));
  EXPECT_EQ(broken.status, 500);
  EXPECT_NE(broken.body.find("Das Spiel lässt sich nicht starten: the movie cannot be read"), std::string::npos);
  // Out of descriptors: a sentence for the player, and the list stays.
  const Response many = site.Answer(Click(".scores-web/play/many.swf"));
  EXPECT_EQ(many.status, 503);
  EXPECT_NE(many.body.find("\"notices\":[\"Zu viele Spiele sind offen"), std::string::npos) << many.body;
  EXPECT_TRUE(Lists(many, "a/one.swf"));
  EXPECT_NE(many.body.find("\"empty\":false"), std::string::npos);
  // Shown as the shelf's page is: its own policy only, so its style loads.
  EXPECT_EQ(std::count_if(many.headers.begin(), many.headers.end(),
                          [](const auto& header) { return header.first == "Content-Security-Policy"; }),
            1);
  EXPECT_EQ(HeaderOf(many, "Content-Security-Policy"), PagePolicy());
  // A game gone since the list was made is no longer played.
  fs::remove(shelf / "a" / "one.swf");
  EXPECT_EQ(site.Answer(Click(".scores-web/play/a/one.swf")).status, 404);

  struct Case {
    Request request;
    int status;
  };
  Request other_host = Get("");
  other_host.host = "evil.example:8080";
  Request post = Get("");
  post.method = "POST";
  Request no_secret = Get("");
  no_secret.path = "/";
  // Only the shelf's own page (or the player, typing) starts a game: not an
  // image or a link on another page.
  Request typed = Click(".scores-web/play/a/one.swf");
  typed.fetch_site = "none";
  Request from_elsewhere = typed;
  from_elsewhere.fetch_site = "cross-site";
  Request from_a_sibling = typed;
  from_a_sibling.fetch_site = "same-site";
  const Case cases[] = {
      {from_elsewhere, 403},
      {from_a_sibling, 403},
      {Get(".scores-web/play/a/one.swf"), 403},
      {Get("a/one.swf"), 404},  // no game's file on the shelf's origin
      {Get(".scores-web/exec"), 404},
      {Click(".scores-web/play/missing.swf"), 404},
      {Click(".scores-web/play/../a/one.swf"), 404},
      {Get(".scores-web/shelf.css"), 200},
      {Get(".scores-web/shelf.js"), 200},
      {other_host, 403},
      {post, 405},
      {no_secret, 404},
  };
  for (const Case& c : cases) {
    const Response response = site.Answer(c.request);
    EXPECT_EQ(response.status, c.status) << c.request.method << " " << c.request.path;
    EXPECT_EQ(HeaderOf(response, "Cache-Control"), "no-store");
  }
  EXPECT_EQ(opened.size(), 1u);
}

// The games a player started stay on top of the list, the last first, also
// for the next shelf of the folder (after a restart): kept in the user's
// data folder, not in the browser.
TEST(ShelfSite, GamesStartedLastComeFirstAfterARestart) {
  const ScratchFolder scratch("scores-shelf-recent");
  const fs::path shelf = scratch.path() / "Spiele";
  fs::create_directories(shelf / "a");
  for (const char* name : {"a/one.swf", "two.swf", "three.swf"}) std::ofstream(shelf / name) << "FWS\x06";
  const EnvSetting data("XDG_DATA_HOME", (scratch.path() / "data").c_str());
  const auto shelf_site = [&] {
    return std::make_unique<ShelfSite>(ShelfSetup{
        .secret = kSecret,
        .port = 8080,
        .folder = shelf.string(),
        .title = "Spiele",
        .open_game = [](const ShelfGame&) { return std::string("http://127.0.0.1:9000/feedfeed/"); },
        .real_folder = shelf.string(),
        .log = [](const std::string& line) { ADD_FAILURE() << line; },
    });
  };
  auto site = shelf_site();
  EXPECT_NE(Done(site->Answer(Get(""))).body.find("\"recent\":[]"), std::string::npos);
  for (const char* game : {"two.swf", "a/one.swf", "three.swf", "a/one.swf"}) {
    EXPECT_EQ(site->Answer(Click(std::string(".scores-web/play/") + game)).status, 303) << game;
  }
  // Started again: the list survives.
  site = shelf_site();
  const std::string recent =
      R"("recent":[".scores-web/play/a%2Fone.swf",".scores-web/play/three.swf",".scores-web/play/two.swf"])";
  EXPECT_NE(Done(site->Answer(Get(""))).body.find(recent), std::string::npos);
  // A game no longer in the folder is not shown among them.
  fs::remove(shelf / "three.swf");
  EXPECT_NE(
      Done(site->Answer(Get(""))).body.find(R"("recent":[".scores-web/play/a%2Fone.swf",".scores-web/play/two.swf"])"),
      std::string::npos);
  // One small private file for the folder, percent-encoded paths in lines.
  const fs::path kept = scratch.path() / "data" / "scores-web" / "recent";
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
  ASSERT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1);
  std::ifstream file(fs::directory_iterator(kept)->path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "a%2Fone.swf\nthree.swf\ntwo.swf\n");
}

// Where the list cannot be kept, the game starts all the same and the user
// is told why on standard error.
TEST(ShelfSite, AListThatCannotBeKeptStopsNoGame) {
  const ScratchFolder scratch("scores-shelf-recent");
  const fs::path shelf = scratch.path() / "Spiele";
  fs::create_directories(shelf);
  std::ofstream(shelf / "one.swf") << "FWS\x06";
  fs::create_directories(scratch.path() / "data" / "scores-web");
  fs::create_directory_symlink("/", scratch.path() / "data" / "scores-web" / "recent");
  const EnvSetting data("XDG_DATA_HOME", (scratch.path() / "data").c_str());
  std::vector<std::string> said;
  ShelfSite site(ShelfSetup{
      .secret = kSecret,
      .port = 8080,
      .folder = shelf.string(),
      .title = "Spiele",
      .open_game = [](const ShelfGame&) { return std::string("http://127.0.0.1:9000/feedfeed/"); },
      .real_folder = shelf.string(),
      .log = [&said](const std::string& line) { said.push_back(line); },
  });
  EXPECT_TRUE(Lists(Done(site.Answer(Get(""))), "one.swf"));
  EXPECT_EQ(site.Answer(Click(".scores-web/play/one.swf")).status, 303);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("scores-web: the games played last cannot be read: ", 0), 0u) << said[0];
  EXPECT_EQ(said[1].rfind("scores-web: the games played last cannot be kept: ", 0), 0u) << said[1];
}

// A game that lies in the user's home is listed with why it cannot be
// played, and a click on it starts nothing.
TEST(ShelfSite, AGameInTheHomeIsListedButNotStarted) {
  const ScratchFolder scratch("scores-shelf-home");
  const fs::path home = fs::canonical(scratch.path());
  std::ofstream(home / "download.swf") << "FWS\x06";
  fs::create_directories(home / "Spiele" / "Pacman");
  std::ofstream(home / "Spiele" / "Pacman" / "pacman.swf") << "FWS\x06";
  const EnvSetting at_home("HOME", home.c_str());
  const EnvSetting data("XDG_DATA_HOME", (home / "data").c_str());
  std::vector<std::string> opened;
  ShelfSite site(ShelfSetup{
      .secret = kSecret,
      .port = 8080,
      .folder = home.string(),
      .title = "anna",
      .open_game =
          [&opened](const ShelfGame& game) {
            opened.push_back(game.name);
            return std::string("http://127.0.0.1:9000/feedfeed/");
          },
      .real_folder = {},
      .log = {},
  });
  const Response page = Done(site.Answer(Get("")));
  EXPECT_TRUE(Lists(page, "download.swf"));
  EXPECT_NE(page.body.find(JsonString(kNoGameFolder)), std::string::npos) << page.body;
  const Response refused = site.Answer(Click(".scores-web/play/download.swf"));
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.body.find(JsonString("Das Spiel lässt sich nicht starten: " + std::string(kNoGameFolder))),
            std::string::npos);
  EXPECT_EQ(site.Answer(Click(".scores-web/play/Spiele/Pacman/pacman.swf")).status, 303);
  EXPECT_EQ(opened, std::vector<std::string>{"Spiele/Pacman/pacman.swf"});
}

// A game opened from the shelf learns which folders below its own other
// games own.
TEST(ShelfSite, AGameLearnsTheFoldersOtherGamesOwn) {
  const ScratchFolder scratch("scores-shelf-owners");
  const fs::path shelf = fs::canonical(scratch.path());
  std::ofstream(shelf / "x.swf") << "FWS\x06";
  fs::create_directories(shelf / "Pacman");
  std::ofstream(shelf / "Pacman" / "pacman.swf") << "FWS\x06";
  const EnvSetting data("XDG_DATA_HOME", (shelf / "data").c_str());
  std::vector<std::vector<std::string>> owned;
  ShelfSite site(ShelfSetup{
      .secret = kSecret,
      .port = 8080,
      .folder = shelf.string(),
      .title = "Spiele",
      .open_game =
          [&owned](const ShelfGame& game) {
            owned.push_back(game.owned_by_others);
            return std::string("http://127.0.0.1:9000/feedfeed/");
          },
      .real_folder = {},
      .log = {},
  });
  Done(site.Answer(Get("")));
  EXPECT_EQ(site.Answer(Click(".scores-web/play/x.swf")).status, 303);
  EXPECT_EQ(site.Answer(Click(".scores-web/play/Pacman/pacman.swf")).status, 303);
  EXPECT_EQ(owned, (std::vector<std::vector<std::string>>{{(shelf / "Pacman").string()}, {}}));
}

}  // namespace
}  // namespace scores::web
