// What the shelf answers: its page, the links that start a game, and
// nothing else.

#include "web/site/shelf_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "support/scratch_folder.h"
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
                            .open_game = [](const ShelfGame&) { return std::string("http://127.0.0.1:9000/f/"); }});
  Response first = site.Answer(Get(""));
  Response during = site.Answer(Get(""));  // came before the first scan ended
  EXPECT_NE(Done(first).body.find("one.swf</a>"), std::string::npos);
  std::ofstream(scratch.path() / "two.swf", std::ios::binary) << "FWS\x05";
  EXPECT_EQ(site.Answer(Click(".scores-web/play/two.swf")).status, 404);  // not in the last scan
  EXPECT_EQ(Done(during).body.find("two.swf</a>"), std::string::npos);
  EXPECT_NE(Done(site.Answer(Get(""))).body.find("two.swf</a>"), std::string::npos);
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
  });
  const Response later = site.Answer(Get(""));
  EXPECT_EQ(later.status, 503);  // where the server stops before the scan is made
  const Response page = Done(later);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Spiele &lt;alt&gt;</title>"), std::string::npos);
  EXPECT_NE(page.body.find(R"(<a href=".scores-web/play/a%2Fone.swf">a/one.swf</a>)"), std::string::npos);
  EXPECT_EQ(HeaderOf(page, "Content-Security-Policy"), PagePolicy());
  // A game added since is there at the next visit.
  std::ofstream(shelf / "broken.swf", std::ios::binary) << "FWS\x06";
  std::ofstream(shelf / "many.swf", std::ios::binary) << "FWS\x06";
  EXPECT_NE(Done(site.Answer(Get(""))).body.find("broken.swf</a><span class=\"about\">Flash 6"), std::string::npos);

  const Response play = site.Answer(Click(".scores-web/play/a/one.swf"));
  EXPECT_EQ(play.status, 303);
  EXPECT_EQ(HeaderOf(play, "Location"), "http://127.0.0.1:9000/feedfeed/");
  EXPECT_EQ(opened, std::vector<std::string>{"a/one.swf"});
  const Response broken = site.Answer(Click(".scores-web/play/broken.swf"));
  EXPECT_EQ(broken.status, 500);
  EXPECT_NE(broken.body.find("Das Spiel lässt sich nicht starten: the movie cannot be read"), std::string::npos);
  // Out of descriptors: a sentence for the player, and the list stays.
  const Response many = site.Answer(Click(".scores-web/play/many.swf"));
  EXPECT_EQ(many.status, 503);
  EXPECT_NE(many.body.find("<p class=\"notice\">Zu viele Spiele sind offen"), std::string::npos) << many.body;
  EXPECT_NE(many.body.find("a/one.swf</a>"), std::string::npos);
  EXPECT_EQ(many.body.find("kein Spiel"), std::string::npos);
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

}  // namespace
}  // namespace scores::web
