// What the shelf answers: its page, the links that start a game, and
// nothing else.

#include "web/site/shelf_site.h"

#include <gtest/gtest.h>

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

std::string HeaderOf(const Response& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

TEST(ShelfSite, ListsTheGamesAfreshAndLeadsToEachOnesOwnServer) {
  const ScratchFolder scratch("scores-shelf-site");
  const fs::path shelf = scratch.path();
  fs::create_directories(shelf / "a");
  std::ofstream(shelf / "a" / "one.swf", std::ios::binary) << "FWS\x05 one";
  std::vector<std::string> opened;
  const ShelfSite site(ShelfSetup{
      .secret = kSecret,
      .port = 8080,
      .folder = shelf.string(),
      .title = "Spiele <alt>",
      .open_game =
          [&opened](const ShelfGame& game) {
            if (game.name == "broken.swf") throw Error(5, "the movie cannot be read");
            opened.push_back(game.name);
            return std::string("http://127.0.0.1:9000/feedfeed/");
          },
  });
  const Response page = site.Answer(Get(""));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Spiele &lt;alt&gt;</title>"), std::string::npos);
  EXPECT_NE(page.body.find(R"(<a href=".scores-web/play/a%2Fone.swf">a/one.swf</a>)"), std::string::npos);
  EXPECT_EQ(HeaderOf(page, "Content-Security-Policy"), PagePolicy());
  // A game added since is there at the next visit.
  std::ofstream(shelf / "broken.swf", std::ios::binary) << "FWS\x06";
  EXPECT_NE(site.Answer(Get("")).body.find("broken.swf</a><span class=\"about\">Flash 6"), std::string::npos);

  const Response play = site.Answer(Get(".scores-web/play/a/one.swf"));
  EXPECT_EQ(play.status, 303);
  EXPECT_EQ(HeaderOf(play, "Location"), "http://127.0.0.1:9000/feedfeed/");
  EXPECT_EQ(opened, std::vector<std::string>{"a/one.swf"});
  EXPECT_EQ(site.Answer(Get(".scores-web/play/broken.swf")).status, 500);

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
  const Case cases[] = {
      {Get("a/one.swf"), 404},  // no game's file on the shelf's origin
      {Get(".scores-web/exec"), 404},
      {Get(".scores-web/play/missing.swf"), 404},
      {Get(".scores-web/play/../a/one.swf"), 404},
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
