// What the browser program answers, request by request, for a movie's
// folder on disk: only what lies under the secret and inside the folder.

#include "web/site/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/env_setting.h"
#include "support/read_only_folder.h"
#include "support/site_for_folder.h"
#include "web/rules/page.h"
#include "web/rules/table_start.h"

namespace scores::web {
namespace {

TEST_F(SiteForFolder, ServesWhatLiesUnderTheSecretAndInsideTheFolder) {
  Site site(MovieSetup());
  const std::string under = std::string("/") + kSecret + "/";
  struct Case {
    std::string path;
    int status;
    std::string body;  // where served
  };
  const Case cases[] = {
      {under + "game.swf", 200, "FWS\x05 the movie"},
      {under + "sub/level.txt", 200, "&level=2&"},
      {under + "sub\\level.txt", 200, "&level=2&"},
      {under + "link-in", 200, "&level=2&"},
      {under + ".scores-web/ruffle/ruffle.js", 200, "// ruffle"},
      {under + "missing.txt", 404, ""},
      {under + "../outside.txt", 404, ""},
      {under + "sub/../../outside.txt", 404, ""},
      {under + "..\\outside.txt", 404, ""},
      {under + (root_ / "outside.txt").string(), 404, ""},
      {under + "link-out", 404, ""},
      {under + "sub", 404, ""},
      {under + "sub/", 404, ""},
      {under + ".scores-web/ruffle/../../outside.txt", 404, ""},
      {under + ".scores-web/ruffle/", 404, ""},
      {"/game.swf", 404, ""},
      {"/", 404, ""},
      {"/0123456789abcdef0123456789abcdeX/game.swf", 404, ""},
  };
  for (const Case& c : cases) {
    const Response response = site.Answer(Get(c.path));
    EXPECT_EQ(response.status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(Body(response), c.body) << c.path;
    }
    EXPECT_EQ(HeaderOf(response, "Cache-Control"), "no-store") << c.path;
  }
}

TEST_F(SiteForFolder, ThePageAndItsPolicy) {
  Site site(MovieSetup());
  const Response page = site.Answer(Get(std::string("/") + kSecret + "/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("game.swf"), std::string::npos);
  const std::string policy = HeaderOf(page, "Content-Security-Policy");
  EXPECT_NE(policy.find("connect-src 'self'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find('*'), std::string::npos) << policy;
  EXPECT_EQ(HeaderOf(page, "X-Content-Type-Options"), "nosniff");

  const Response moved = site.Answer(Get(std::string("/") + kSecret));
  EXPECT_EQ(moved.status, 308);
  EXPECT_EQ(HeaderOf(moved, "Location"), std::string("/") + kSecret + "/");

  Request post = Get(std::string("/") + kSecret + "/game.swf");
  post.method = "POST";
  EXPECT_EQ(site.Answer(post).status, 405);
}

// Only the page is a document: every other answer is sandboxed and kept to
// this origin, and one opened as a document (a click on a link, an address
// typed) is a download. So a file of the folder that holds HTML or SVG,
// shipped or written by the movie, never runs on the server's origin.
TEST_F(SiteForFolder, OnlyThePageIsADocument) {
  Write(root_ / "movie" / "evil.html", "<script>fetch('.scores-web/exec')</script>");
  Site site(MovieSetup());
  const std::string under = std::string("/") + kSecret + "/";
  struct Case {
    std::string path;
    const char* mode;
    bool page;
    bool download;
  };
  const Case cases[] = {
      {under, "navigate", true, false},
      {under + "evil.html", "navigate", false, true},
      {under + "evil.html", "cors", false, false},
      {under + "game.swf", "no-cors", false, false},
      {under + "game.swf", "navigate", false, true},
      {under + "missing.svg", "navigate", false, false},
      {under + ".scores-web/page.js", "no-cors", false, false},
  };
  for (const Case& c : cases) {
    Request request = Get(c.path);
    request.fetch_mode = c.mode;
    const Response response = site.Answer(request);
    const std::string policy = HeaderOf(response, "Content-Security-Policy");
    EXPECT_EQ(policy, c.page ? PagePolicy() : "sandbox; default-src 'none'") << c.path << " " << c.mode;
    EXPECT_EQ(HeaderOf(response, "Content-Disposition"), c.download ? "attachment" : "") << c.path << " " << c.mode;
    EXPECT_EQ(HeaderOf(response, "Cross-Origin-Resource-Policy"), "same-origin") << c.path;
    EXPECT_EQ(HeaderOf(response, "Referrer-Policy"), "no-referrer") << c.path;
    EXPECT_EQ(HeaderOf(response, "X-Content-Type-Options"), "nosniff") << c.path;
  }
  Request twice = Command("scores.exe\ths_reset\tt.txt");
  twice.repeated_header = true;
  EXPECT_EQ(site.Answer(twice).status, 400);
  EXPECT_FALSE(fs::exists(root_ / "movie" / "t.txt"));
}

TEST_F(SiteForFolder, RefusesOtherHostsAndOtherPagesCommands) {
  std::vector<std::string> log;
  Site site(MovieSetup());
  site.set_log([&log](const std::string& line) { log.push_back(line); });

  Request other_host = Get(std::string("/") + kSecret + "/game.swf");
  other_host.host = "evil.example:8080";
  EXPECT_EQ(site.Answer(other_host).status, 403);

  Request cross = Command("scores.exe\ths_reset\tt.txt");
  cross.origin = "http://evil.example";
  EXPECT_EQ(site.Answer(cross).status, 403);
  cross = Command("scores.exe\ths_reset\tt.txt");
  cross.fetch_site = "cross-site";
  EXPECT_EQ(site.Answer(cross).status, 403);
  Request get = Command("scores.exe\ths_reset\tt.txt");
  get.method = "GET";
  EXPECT_EQ(site.Answer(get).status, 405);
  EXPECT_FALSE(fs::exists(root_ / "movie" / "t.txt"));
  EXPECT_TRUE(log.empty());
}

TEST_F(SiteForFolder, CarriesOutTheMoviesCommands) {
  std::vector<std::string> log;
  Site site(MovieSetup());
  site.set_log([&log](const std::string& line) { log.push_back(line); });
  struct Case {
    std::string body;
    std::string json;
  };
  const Case cases[] = {
      {"scores.exe\thighscore_not_a_keyword", R"({"ran":true,"dialogs":[],"notice":null})"},
      {"scores.exe\ths_eintrag\tt.txt\tAnna\t120", R"({"ran":true,"dialogs":[],"notice":null})"},
      {"SCORES.EXE\ths_eintrag\tt.txt\tAnna\t12x",
       "{\"ran\":true,\"dialogs\":[{\"caption\":\"Scores\",\"text\":\"'12x' ist kein g\xC3\xBCltiger "
       "Integerwert.\"}],\"notice\":null}"},
      {"scores.exe\ths_reset\t../x",
       R"({"ran":true,"dialogs":[{"caption":"scores","text":"Dateizugriff verweigert."}],"notice":null})"},
      {"sh\t-c\ttouch x\r",
       "{\"ran\":false,\"dialogs\":[],\"notice\":\"Das Spiel wollte \xE2\x80\x9Esh\xE2\x80\x9C starten. Hier wird "
       "nur scores ausgef\xC3\xBChrt, sonst nichts.\"}"},
      // A batch file of the movie's folder, its two calls run in order; one
      // that fails does not stop the next.
      {"Punkte.BAT",
       "{\"ran\":true,\"dialogs\":[{\"caption\":\"scores\",\"text\":\"Dateizugriff verweigert.\"}],"
       "\"notice\":null}"},
  };
  fs::create_directories(root_ / "movie" / "fscommand");
  std::ofstream(root_ / "movie" / "fscommand" / "Punkte.BAT", std::ios::binary)
      << "@echo off\r\nscores.exe hs_reset ..\\x\r\nfscommand\\scores.exe hs2_reset t2.txt\r\n";
  for (const Case& c : cases) {
    const Response response = CarriedOut(site.Answer(Command(c.body)));
    EXPECT_EQ(response.status, 200) << c.body;
    EXPECT_EQ(response.content_type, "application/json");
    EXPECT_EQ(response.body, c.json) << c.body;
  }
  EXPECT_NE(Body(site.Answer(Get(std::string("/") + kSecret + "/t.txt"))).find("&n1=Anna&p1=120&"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "x"));
  EXPECT_TRUE(fs::exists(root_ / "movie" / "t2.txt"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(
      log[0],
      "scores-web: exec not carried out (sh?-c?touch x?): Das Spiel wollte \xE2\x80\x9Esh\xE2\x80\x9C starten. Hier "
      "wird nur scores ausgef\xC3\xBChrt, sonst nichts.");
}

// A hidden file or folder (a home's ".ssh", a folder's ".htaccess") is
// neither served nor written, whatever folders the name passes; the folder
// itself (".") and a folder above on the way ("..") are no hidden names.
TEST_F(SiteForFolder, NeitherServesNorWritesAHiddenName) {
  const fs::path movie = root_ / "movie";
  fs::create_directories(movie / ".ssh");
  fs::create_directories(movie / "sub" / ".hidden");
  Write(movie / ".ssh" / "authorized_keys", "ssh-ed25519 AAAA the user's key\n");
  Write(movie / ".ssh" / "x", "&n1=Anna&p1=1&d1=\r\n");
  Write(movie / ".t.txt", "&n1=Anna&p1=1&d1=\r\n");
  Write(movie / "sub" / ".hidden" / "t.txt", "&n1=Anna&p1=1&d1=\r\n");
  std::vector<std::string> log;
  Site site(MovieSetup());
  site.set_log([&log](const std::string& line) { log.push_back(line); });
  const std::string under = std::string("/") + kSecret + "/";
  for (const std::string name : {".ssh/x", ".ssh/authorized_keys", "sub/.hidden/t.txt", ".t.txt", "sub/../.t.txt",
                                 "sub%2F..%2F.t.txt", "sub\\..\\.t.txt"}) {
    EXPECT_EQ(site.Answer(Get(under + name)).status, 404) << name;
  }
  EXPECT_EQ(site.Answer(Get(under + "./sub/level.txt")).status, 200);
  EXPECT_EQ(site.Answer(Get(under + "sub/../sub/level.txt")).status, 200);

  const std::string refused =
      "{\"ran\":true,\"dialogs\":[{\"caption\":\"scores\",\"text\":\"Dateizugriff verweigert.\"}],\"notice\":"
      "\"Das Spiel wollte \xE2\x80\x9E";
  for (const std::string name : {".ssh/x", "sub/.hidden/t.txt", ".t.txt", "sub/../.t.txt", "sub\\..\\.ssh\\x"}) {
    for (const std::string& command : {"hs_reset\t" + name, "hs_eintrag\t" + name + "\tx\n" + "evil\t5",
                                       "hs2_eintrag\t" + name + "\tBob\t5", "hs_check\t" + name}) {
      const Response answer = CarriedOut(site.Answer(Command("scores.exe\t" + command)));
      EXPECT_EQ(answer.body.substr(0, refused.size()), refused) << command;
      EXPECT_NE(answer.body.find("mit einem Punkt"), std::string::npos) << answer.body;
    }
  }
  EXPECT_EQ(Read(movie / ".ssh" / "authorized_keys"), "ssh-ed25519 AAAA the user's key\n");
  EXPECT_EQ(Read(movie / ".ssh" / "x"), "&n1=Anna&p1=1&d1=\r\n");
  EXPECT_EQ(Read(movie / ".t.txt"), "&n1=Anna&p1=1&d1=\r\n");
  EXPECT_EQ(Read(movie / "sub" / ".hidden" / "t.txt"), "&n1=Anna&p1=1&d1=\r\n");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "scores-web: \".ssh/x\" is hidden (a part of it starts with \".\"); refused, nothing changed");

  // The folder itself and a folder above on the way are no hidden names.
  for (const std::string name : {".\\t.txt", "sub\\..\\u.txt"}) {
    EXPECT_EQ(CarriedOut(site.Answer(Command("scores.exe\ths_reset\t" + name))).body,
              R"({"ran":true,"dialogs":[],"notice":null})")
        << name;
  }
  EXPECT_TRUE(fs::exists(movie / "t.txt"));
  EXPECT_TRUE(fs::exists(movie / "u.txt"));
  // Nor is a hidden batch file run.
  fs::create_directories(movie / "fscommand");
  Write(movie / "fscommand" / ".x.bat", "scores.exe hs_reset batch.txt\r\n");
  EXPECT_NE(CarriedOut(site.Answer(Command(".x.bat"))).body.find("gibt es hier nicht"), std::string::npos);
  EXPECT_FALSE(fs::exists(movie / "batch.txt"));
  // The panel shows no hidden table.
  const std::string panel = Body(site.Answer(Get(under + ".scores-web/tables")));
  EXPECT_EQ(panel.find(".t.txt"), std::string::npos) << panel;
  EXPECT_NE(panel.find("\"t.txt\""), std::string::npos) << panel;
}

// A command replaces only a table or settings file: never the movie, a
// projector, a program or a document beside it.
TEST_F(SiteForFolder, ReplacesOnlyTablesAndSettings) {
  const fs::path movie = root_ / "movie";
  const std::string projector = "MZ" + std::string(200, 's') + "FWS\x05";
  Write(movie / "START.EXE", projector);
  Write(movie / "scores.exe", "MZ\x90 a program");
  Write(movie / "brief.pdf", "%PDF-1.7\n");
  Write(movie / "notizen.txt", "Liebe Anna,\r\nbring bitte Milch mit.\r\n");
  std::string shipped = "&n1=Zoe&p1=500&d1=01.12.2026\r\n";
  for (int place = 2; place <= 100; ++place) {
    const std::string n = std::to_string(place);
    shipped += "&n" + n + "=&p" + n + "=0&d" + n + "=\r\n";
  }
  Write(movie / "HISCORE.TXT", shipped);
  Write(movie / "leer.txt", "");
  std::vector<std::string> log;
  Site site(MovieSetup());
  site.set_log([&log](const std::string& line) { log.push_back(line); });
  const std::string refused =
      "{\"ran\":true,\"dialogs\":[{\"caption\":\"scores\",\"text\":\"Dateizugriff verweigert.\"}],\"notice\":"
      "\"Das Spiel wollte \xE2\x80\x9E";
  for (const std::string command :
       {"hs_reset\tgame.swf", "hs_eintrag\tSTART.EXE\tA\t1", "hs_eintrag\tstart.exe\tA\t1", "hs_reset\tscores.exe",
        "hs2_reset\tbrief.pdf", "hs_reset\tnotizen.txt", "hs2_eintrag\tGAME.SWF\tBob\t5"}) {
    const Response answer = CarriedOut(site.Answer(Command("scores.exe\t" + command)));
    EXPECT_EQ(answer.body.substr(0, refused.size()), refused) << command;
    EXPECT_NE(answer.body.find("keine Bestenliste"), std::string::npos) << answer.body;
  }
  EXPECT_EQ(Read(movie / "game.swf"), "FWS\x05 the movie");
  EXPECT_EQ(Read(movie / "START.EXE"), projector);
  EXPECT_EQ(Read(movie / "scores.exe"), "MZ\x90 a program");
  EXPECT_EQ(Read(movie / "brief.pdf"), "%PDF-1.7\n");
  EXPECT_EQ(Read(movie / "notizen.txt"), "Liebe Anna,\r\nbring bitte Milch mit.\r\n");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "scores-web: \"game.swf\" is no table or settings file; refused, nothing changed");

  // Settings that are no settings file are kept too.
  Write(movie / "config.dat", "Liebe Anna");
  EXPECT_EQ(CarriedOut(site.Answer(Command("scores.exe\tconfig\tlevel\t3"))).body.substr(0, refused.size()), refused);
  EXPECT_EQ(Read(movie / "config.dat"), "Liebe Anna");

  // A shipped table, an empty file and a missing one are written as before;
  // hs_check leaves what stands there.
  for (const std::string command :
       {"hs_eintrag\thiscore.txt\tAnna\t120", "hs_reset\tleer.txt", "hs_reset\tneu.txt", "hs_check\tgame.swf"}) {
    EXPECT_EQ(CarriedOut(site.Answer(Command("scores.exe\t" + command))).body,
              R"({"ran":true,"dialogs":[],"notice":null})")
        << command;
  }
  EXPECT_EQ(Read(movie / "HISCORE.TXT").substr(0, 31), "&n1=Zoe&p1=500&d1=01.12.2026\r\n&");
  EXPECT_NE(Read(movie / "HISCORE.TXT").find("&n2=Anna&p2=120&"), std::string::npos);
  EXPECT_EQ(Read(movie / "leer.txt").substr(0, 12), "&n1=&p1=0&d1");
  EXPECT_TRUE(fs::exists(movie / "neu.txt"));
  EXPECT_EQ(Read(movie / "game.swf"), "FWS\x05 the movie");
}

// Where the tables are kept elsewhere, a kept copy would stand in for the
// game's own file at every load: it is made of a table only.
TEST_F(SiteForFolder, KeepsNoCopyOfAFileThatIsNoTable) {
  const fs::path movie = root_ / "movie";
  const fs::path kept = root_ / "data" / "scores-web" / "0123abcd";
  Write(movie / "daten.swf", "FWS\x06 a movie the game loads");
  ReadOnlyFolder read_only(movie);
  ASSERT_EQ(read_only.failure(), "");
  SiteSetup setup = MovieSetup();
  setup.kept_folder = kept.string();
  Site site(std::move(setup));
  for (const std::string name : {"daten.swf", "game.swf", "GAME.SWF"}) {
    const Response answer = CarriedOut(site.Answer(Command("scores.exe\ths_reset\t" + name)));
    EXPECT_NE(answer.body.find("keine Bestenliste"), std::string::npos) << answer.body;
  }
  EXPECT_FALSE(fs::exists(kept / "daten.swf"));
  EXPECT_FALSE(fs::exists(kept / "game.swf"));
  EXPECT_EQ(Body(site.Answer(Get(std::string("/") + kSecret + "/daten.swf"))), "FWS\x06 a movie the game loads");
}

// On a shelf, the folders below the movie's that other games own are theirs:
// the movie's commands write nothing there, however the name leads there.
TEST_F(SiteForFolder, WritesNothingInAFolderAnotherGameOwns) {
  const fs::path movie = root_ / "movie";
  fs::create_directories(movie / "Pacman" / "level");
  const std::string table = "&n1=Pac&p1=900&d1=\r\n";
  Write(movie / "Pacman" / "t.txt", table);
  fs::create_directory_symlink("Pacman", movie / "zu-pacman");
  SiteSetup setup = MovieSetup();
  setup.owned_by_others = {fs::canonical(movie / "Pacman").string()};
  Site site(std::move(setup));
  const std::string refused =
      "{\"ran\":true,\"dialogs\":[{\"caption\":\"scores\",\"text\":\"Dateizugriff verweigert.\"}],\"notice\":"
      "\"Das Spiel wollte \xE2\x80\x9E";
  for (const std::string name : {"Pacman/t.txt", "pacman\\t.txt", "zu-pacman/t.txt", "Pacman/neu.txt",
                                 "Pacman/level/t.txt", "sub/../Pacman/t.txt"}) {
    for (const std::string& command : {"hs_eintrag\t" + name + "\tx\t5", "hs_reset\t" + name, "hs_check\t" + name}) {
      const Response answer = CarriedOut(site.Answer(Command("scores.exe\t" + command)));
      EXPECT_EQ(answer.body.substr(0, refused.size()), refused) << command;
      EXPECT_NE(answer.body.find("einem anderen Spiel"), std::string::npos) << answer.body;
    }
  }
  EXPECT_EQ(Read(movie / "Pacman" / "t.txt"), table);
  EXPECT_FALSE(fs::exists(movie / "Pacman" / "neu.txt"));
  EXPECT_FALSE(fs::exists(movie / "Pacman" / "level" / "t.txt"));
  // Its own folders are its own; Pacman's files may still be loaded.
  for (const std::string name : {"t.txt", "sub/t.txt"}) {
    EXPECT_EQ(CarriedOut(site.Answer(Command("scores.exe\ths_reset\t" + name))).body,
              R"({"ran":true,"dialogs":[],"notice":null})")
        << name;
  }
  EXPECT_EQ(Body(site.Answer(Get(std::string("/") + kSecret + "/Pacman/t.txt"))), table);
}

// The server decides when a command runs: answering the request only says
// what is to be carried out, and what to answer if it never is.
TEST_F(SiteForFolder, LeavesACommandToBeCarriedOutLater) {
  Site site(MovieSetup());
  const Response later = site.Answer(Command("scores.exe\ths_eintrag\tt.txt\tAnna\t120"));
  ASSERT_TRUE(later.command);
  EXPECT_FALSE(fs::exists(root_ / "movie" / "t.txt"));
  EXPECT_EQ(later.status, 503);
  EXPECT_EQ(HeaderOf(later, "Content-Security-Policy"), "sandbox; default-src 'none'");
  const Response done = later.command();
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.body, R"({"ran":true,"dialogs":[],"notice":null})");
  EXPECT_EQ(HeaderOf(done, "Content-Security-Policy"), "sandbox; default-src 'none'");
  EXPECT_EQ(HeaderOf(done, "Cache-Control"), "no-store");
  EXPECT_TRUE(fs::exists(root_ / "movie" / "t.txt"));
}

// A game on a read-only medium: its tables are kept in a folder of the
// user's own, starting from the shipped ones, and what the movie loads comes
// from there; the game's folder never changes.
TEST_F(SiteForFolder, KeepsTheTablesOfAFolderThatCannotBeWritten) {
  const fs::path movie = root_ / "movie";
  const fs::path kept = root_ / "data" / "scores-web" / "0123abcd";
  std::string shipped = "&n1=Anna&p1=120&d1=\r\n";
  for (int place = 2; place <= 100; ++place) {
    const std::string n = std::to_string(place);
    shipped += "&n" + n + "=&p" + n + "=0&d" + n + "=\r\n";
  }
  Write(movie / "t.txt", shipped);
  const auto entered = [&](Site& site, const std::string& command) {
    const Response answer = CarriedOut(site.Answer(Command(command)));
    EXPECT_EQ(answer.status, 200) << command;
    return answer.body;
  };
  const auto game_folder = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(movie)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = game_folder();
  {
    ReadOnlyFolder read_only(movie);
    ASSERT_EQ(read_only.failure(), "");
    SiteSetup setup = MovieSetup();
    setup.kept_folder = kept.string();
    std::vector<std::string> log;
    Site site(std::move(setup));
    site.set_log([&log](const std::string& line) { log.push_back(line); });
    // The first entry starts from the shipped table; the page is told once
    // where the tables are kept.
    EXPECT_EQ(entered(site, "scores.exe\ths_eintrag\tt.txt\tBob\t50"),
              "{\"ran\":true,\"dialogs\":[],\"notice\":\"In den Ordner des Spiels kann nicht geschrieben werden. Seine "
              "Bestenlisten und Einstellungen werden darum hier aufbewahrt: " +
                  kept.string() + "\"}");
    EXPECT_EQ(entered(site, "scores.exe\tconfig\tlevel\t2"), R"({"ran":true,"dialogs":[],"notice":null})");
    EXPECT_EQ(entered(site, "scores.exe\ths_eintrag\tsub\\u.txt\tCarl\t7"),
              R"({"ran":true,"dialogs":[],"notice":null})");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "scores-web: the movie's folder cannot be written; its tables are kept in " + kept.string());
    const std::string table = Body(site.Answer(Get(std::string("/") + kSecret + "/t.txt")));
    EXPECT_EQ(table.substr(0, 34), "&n1=Anna&p1=120&d1=\r\n&n2=Bob&p2=50");
    EXPECT_EQ(Body(site.Answer(Get(std::string("/") + kSecret + "/config.dat"))), "&level=2");
    EXPECT_NE(Body(site.Answer(Get(std::string("/") + kSecret + "/sub/u.txt"))).find("&n1=Carl&p1=7&"),
              std::string::npos);
    // The page's panel lists the kept copies with their first rows, and no
    // file that is no table.
    const std::string panel = Body(site.Answer(Get(std::string("/") + kSecret + "/.scores-web/tables")));
    EXPECT_TRUE(panel.starts_with("{\"kept\":\"" + kept.string() + "\",\"files\":[")) << panel;
    EXPECT_NE(
        panel.find(R"({"name":"config.dat","kept":true,"columns":["Einstellung","Wert"],"rows":[["level","2"]]})"),
        std::string::npos)
        << panel;
    EXPECT_NE(panel.find(R"({"name":"t.txt","kept":true,"columns":["Platz","Name","Punkte","Datum"],)"
                         R"("rows":[["1","Anna","120",""],["2","Bob","50",")"),
              std::string::npos)
        << panel;
    EXPECT_EQ(panel.find("game.swf"), std::string::npos) << panel;
    // A file without a kept copy is still the game's own.
    EXPECT_EQ(Body(site.Answer(Get(std::string("/") + kSecret + "/game.swf"))).substr(0, 3), "FWS");
  }
  EXPECT_EQ(game_folder(), before);
  EXPECT_EQ(Read(movie / "t.txt"), shipped);
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
  // Once a kept copy exists it wins, also where the folder can be written
  // again; a file that has none is written in the game's folder.
  SiteSetup setup = MovieSetup();
  setup.kept_folder = kept.string();
  Site site(std::move(setup));
  site.set_log([](const std::string&) {});
  EXPECT_NE(entered(site, "scores.exe\ths_eintrag\tt.txt\tDora\t60").find("aufbewahrt"), std::string::npos);
  EXPECT_NE(Read(kept / "t.txt").find("&n2=Dora&p2=60&"), std::string::npos);
  EXPECT_EQ(Read(movie / "t.txt"), shipped);
  EXPECT_EQ(entered(site, "scores.exe\ths_reset\tnew.txt"), R"({"ran":true,"dialogs":[],"notice":null})");
  EXPECT_TRUE(fs::exists(movie / "new.txt"));
  EXPECT_FALSE(fs::exists(kept / "new.txt"));
}

// What a read-only game's command names is resolved as the command resolves
// it before a kept folder is made, and a shipped table is copied only where
// a load could read it: a sparse file of zeros would fill the player's home
// and then fail every load.
TEST_F(SiteForFolder, AKeptCopyIsMadeOnlyOfWhatALoadReads) {
  const fs::path movie = root_ / "movie";
  const fs::path kept = root_ / "data" / "scores-web" / "0123abcd";
  // A table's start (as a command only replaces a table), then 16 MiB
  // without a line end, most of it a hole.
  std::filesystem::resize_file(
      (Write(movie / "sparse.txt", "&n1=" + std::string(kTableStart, 'x')), movie / "sparse.txt"), 16 * 1024 * 1024);
  Write(movie / "shipped.txt", "");
  ReadOnlyFolder read_only(movie);
  ASSERT_EQ(read_only.failure(), "");
  SiteSetup setup = MovieSetup();
  setup.kept_folder = kept.string();
  Site site(std::move(setup));
  site.set_log([](const std::string&) {});
  const auto run = [&](const std::string& exec) { return CarriedOut(site.Answer(Command(exec))).body; };
  EXPECT_NE(run("scores.exe\ths_eintrag\tsub/../t.txt\tAnna\t5").find("\"dialogs\":[]"), std::string::npos);
  EXPECT_NE(Read(kept / "t.txt").find("&n1=Anna&p1=5&"), std::string::npos);
  EXPECT_NE(run("scores.exe\ths_eintrag\tsparse.txt\tAnna\t5").find("Zu wenig Arbeitsspeicher."), std::string::npos);
  EXPECT_FALSE(fs::exists(kept / "sparse.txt"));
  // A check of a table the game ships writes nothing, so it keeps nothing;
  // a check of a missing one makes it where tables are kept.
  EXPECT_NE(run("scores.exe\ths_check\tshipped.txt").find("\"dialogs\":[]"), std::string::npos);
  EXPECT_FALSE(fs::exists(kept / "shipped.txt"));
  EXPECT_NE(run("scores.exe\ths_check\tmissing.txt").find("\"dialogs\":[]"), std::string::npos);
  EXPECT_TRUE(fs::exists(kept / "missing.txt"));
  // Nothing climbs out of the kept folder either.
  EXPECT_NE(run("scores.exe\ths_eintrag\tsub/../../t.txt\tAnna\t5").find("Dateizugriff verweigert."),
            std::string::npos);
  EXPECT_FALSE(fs::exists(kept.parent_path() / "t.txt"));
}

// A projector's movie is served out of the projector file, at its place.
TEST_F(SiteForFolder, ServesAProjectorsMovieOutOfItsFile) {
  const std::string movie = "FWS\x05 from the projector";
  Write(root_ / "movie" / "game.exe", "MZ stub " + movie + "\x56\x34\x12\xFA\x19\x00\x00\x00");
  SiteSetup setup = MovieSetup();
  setup.movie_name = "movie.swf";
  setup.movie_carried = MovieSpan{8, movie.size()};
  setup.projector = "game.exe";
  Site site(std::move(setup));
  const Response served = site.Answer(Get(std::string("/") + kSecret + "/movie.swf"));
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.content_type, "application/x-shockwave-flash");
  EXPECT_EQ(Body(served), movie);
  // Cut short since the start: the movie is no longer there.
  Write(root_ / "movie" / "game.exe", "MZ stub FWS");
  EXPECT_EQ(site.Answer(Get(std::string("/") + kSecret + "/movie.swf")).status, 404);
}

// A game's saves come to the page that asks for them from this server, and
// go to files only from it, and only from the tab that asked last.
TEST_F(SiteForFolder, HandsTheSavesToItsOwnPageAndKeepsWhatItSends) {
  const EnvSetting data("XDG_DATA_HOME", (root_ / "data").c_str());
  const EnvSetting home("HOME", root_.c_str());
  SiteSetup setup = MovieSetup();
  setup.saves_of = (root_ / "movie").string();
  Site site(std::move(setup));
  const std::string own = std::string("/") + kSecret + "/.scores-web/";
  Request listing = Get(own + "saves");
  listing.fetch_site = "same-origin";
  Response saves = site.Answer(listing);
  EXPECT_EQ(saves.status, 200);
  EXPECT_EQ(saves.body, R"({"tab":1,"saves":{},"problem":null,"taken_over":null})");
  const std::string sol("\x00\xBF\x00\x00\x00\x11TCSO\x00\x04\x00\x00\x00\x00\x00\x01x\x00\x00\x00\x00", 23);
  const auto save = [&](const std::string& method, const std::string& path) {
    Request request = Command(sol);
    request.method = method;
    request.path = own + path;
    return request;
  };
  const Response kept = CarriedOut(site.Answer(save("POST", "save/1/game.swf/x")));
  EXPECT_EQ(kept.status, 200) << kept.body;
  const fs::path file = root_ / "data" / "scores-web" / "SharedObjects" / "localhost" /
                        (root_ / "movie").relative_path() / "game.swf" / "x.sol";
  EXPECT_EQ(Read(file), sol);
  // The panel lists it, and it downloads as its .sol.
  EXPECT_NE(site.Answer(Get(own + "tables")).body.find(R"("saves":[{"key":"game.swf/x","size":23,"changed":)"),
            std::string::npos);
  const Response download = site.Answer(Get(own + "savefile/game.swf/x"));
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, sol);
  EXPECT_EQ(HeaderOf(download, "Content-Disposition"), R"(attachment; filename="x.sol")");
  Request opened = Get(own + "savefile/game.swf/x");
  opened.fetch_mode = "navigate";
  const Response navigated = site.Answer(opened);
  EXPECT_EQ(std::count_if(navigated.headers.begin(), navigated.headers.end(),
                          [](const auto& header) { return header.first == "Content-Disposition"; }),
            1);
  EXPECT_EQ(site.Answer(Get(own + "savefile/../movie/game.swf")).status, 404);
  saves = site.Answer(listing);
  EXPECT_EQ(saves.body,
            R"({"tab":2,"saves":{"game.swf/x":"AL8AAAARVENTTwAEAAAAAAABeAAAAAA="},"problem":null,"taken_over":null})");
  struct Case {
    std::string name;
    Request request;
    int status;
  };
  Request other_origin = save("POST", "save/2/game.swf/x");
  other_origin.origin = "http://127.0.0.1:9999";
  Request other_site = save("POST", "save/2/game.swf/x");
  other_site.fetch_site = "same-site";
  Request listed_elsewhere = listing;
  listed_elsewhere.fetch_site = "cross-site";
  const Case cases[] = {
      {"another origin", other_origin, 403},
      {"another site", other_site, 403},
      {"a listing for another site", listed_elsewhere, 403},
      {"an older tab", save("POST", "save/1/game.swf/x"), 409},
      {"an older tab's delete", save("DELETE", "save/1/game.swf/x"), 409},
      {"no tab", save("POST", "save/game.swf/x"), 404},
      {"a get", save("GET", "save/2/game.swf/x"), 405},
      {"a folder above", save("POST", "save/2/../x"), 400},
  };
  for (const Case& c : cases) EXPECT_EQ(CarriedOut(site.Answer(c.request)).status, c.status) << c.name;
  EXPECT_EQ(Read(file), sol);
  EXPECT_EQ(CarriedOut(site.Answer(save("DELETE", "save/2/game.swf/x"))).status, 200);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace scores::web
