// A game copied from a Windows disc: the movie asks for "hiscore.txt" where
// the copy holds "HISCORE.TXT", and both the movie's loads and its commands
// find the shipped file, as a projector on Windows did.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/read_only_folder.h"
#include "support/site_for_folder.h"

namespace scores::web {
namespace {

class WindowsDisc : public SiteForFolder {
 protected:
  void SetUp() override {
    SiteForFolder::SetUp();
    fs::create_directories(movie_ / "FSCOMMAND");
    Write(movie_ / "HISCORE.TXT", kShipped);
    Write(movie_ / "CONFIG.DAT", "&level=1");
    Write(movie_ / "FSCOMMAND" / "SAVE.BAT", "@ECHO OFF\r\nFSCOMMAND\\SCORES.EXE hs_eintrag hiscore.txt Bob 50\r\n");
  }

  std::string Load(Site& site, const std::string& name) const {
    const Response answer = site.Answer(Get(std::string("/") + kSecret + "/" + name));
    return answer.status == 200 ? Body(answer) : "status " + std::to_string(answer.status);
  }
  static std::string Run(Site& site, const std::string& exec) {
    const Response answer = CarriedOut(site.Answer(Command(exec)));
    EXPECT_EQ(answer.status, 200) << exec;
    return answer.body;
  }
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A table of the first kind as the program writes it, with one row.
  static std::string Shipped() {
    std::string table = "&n1=Zoe&p1=500&d1=\r\n";
    for (int place = 2; place <= 100; ++place) {
      const std::string n = std::to_string(place);
      table += "&n" + n + "=&p" + n + "=0&d" + n + "=\r\n";
    }
    return table;
  }
  const std::string kShipped = Shipped();
  static constexpr const char* kNothingSaid = R"({"ran":true,"dialogs":[],"notice":null})";
  fs::path movie_ = root_ / "movie";
};

TEST_F(WindowsDisc, TheMoviesNamesFindTheShippedFiles) {
  Site site(MovieSetup());
  std::vector<std::string> log;
  site.set_log([&log](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(Load(site, "hiscore.txt"), kShipped);
  EXPECT_EQ(Load(site, "Config.Dat"), "&level=1");
  EXPECT_EQ(Run(site, "scores.exe\ths_eintrag\thiscore.txt\tAnna\t120"), kNothingSaid);
  EXPECT_EQ(Run(site, "scores.exe\tconfig\tlevel\t2"), kNothingSaid);
  EXPECT_EQ(Run(site, "save.bat"), kNothingSaid);
  // Written under the shipped spelling, and loaded back by the movie's.
  EXPECT_TRUE(Read(movie_ / "HISCORE.TXT").starts_with("&n1=Zoe&p1=500&d1=\r\n&n2=Anna&p2=120&"));
  EXPECT_NE(Load(site, "hiscore.txt").find("&n3=Bob&p3=50&"), std::string::npos);
  EXPECT_EQ(Read(movie_ / "CONFIG.DAT"), "&level=2");
  EXPECT_EQ(Names(movie_), (std::vector<std::string>{"CONFIG.DAT", "FSCOMMAND", "HISCORE.TXT", "game.swf", "link-in",
                                                     "link-out", "sub"}));
  // A new table keeps the movie's spelling.
  EXPECT_EQ(Run(site, "scores.exe\ths_reset\tNeu.txt"), kNothingSaid);
  EXPECT_TRUE(fs::exists(movie_ / "Neu.txt"));
  EXPECT_EQ(log, std::vector<std::string>{});
}

// Two files that differ only in case: Windows could not hold them, so
// nothing is guessed; the player is told which, and nothing changes.
TEST_F(WindowsDisc, TwoFilesThatDifferOnlyInCaseAreRefused) {
  Write(movie_ / "HiScore.txt", "&n1=Other&p1=1&d1=\r\n");
  Write(movie_ / "FSCOMMAND" / "Save.bat", "scores.exe hs_reset hiscore.txt\r\n");
  Site site(MovieSetup());
  std::vector<std::string> log;
  site.set_log([&log](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(Load(site, "hiscore.txt"), "status 404");
  EXPECT_EQ(Load(site, "HiScore.txt"), "&n1=Other&p1=1&d1=\r\n");  // spelled as it is: no question
  EXPECT_EQ(Run(site, "scores.exe\ths_eintrag\thiscore.txt\tAnna\t120"),
            "{\"ran\":true,\"dialogs\":[{\"caption\":\"scores\",\"text\":\"Dateizugriff verweigert.\"}],"
            "\"notice\":\"Das Spiel wollte \xE2\x80\x9Ehiscore.txt\xE2\x80\x9C \xC3\xB6"
            "ffnen. Hier liegen aber "
            "\xE2\x80\x9EHISCORE.TXT\xE2\x80\x9C und \xE2\x80\x9EHiScore.txt\xE2\x80\x9C, die sich nur in Gro\xC3\x9F- "
            "und Kleinschreibung unterscheiden (unter Windows ginge das nicht), darum ist unklar, was gemeint ist. Es "
            "wurde nichts ge\xC3\xA4ndert; benennen Sie die \xC3\xBC"
            "berz\xC3\xA4hlige Datei um.\"}");
  const std::string ran_nothing = Run(site, "save.bat");
  EXPECT_TRUE(ran_nothing.starts_with(R"({"ran":false,"dialogs":[],"notice":"Das Spiel wollte )")) << ran_nothing;
  EXPECT_NE(ran_nothing.find("\xE2\x80\x9ESAVE.BAT\xE2\x80\x9C und \xE2\x80\x9ESave.bat\xE2\x80\x9C"),
            std::string::npos)
      << ran_nothing;
  EXPECT_EQ(Read(movie_ / "HISCORE.TXT"), kShipped);
  EXPECT_EQ(Read(movie_ / "HiScore.txt"), "&n1=Other&p1=1&d1=\r\n");
  EXPECT_FALSE(fs::exists(movie_ / "hiscore.txt"));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0],
            "scores-web: not served: \"hiscore.txt\" could mean \"HISCORE.TXT\" or \"HiScore.txt\", which differ only "
            "in case; refused, nothing changed");
  EXPECT_EQ(log[1],
            "scores-web: \"hiscore.txt\" could mean \"HISCORE.TXT\" or \"HiScore.txt\", which differ only in case; "
            "refused, nothing changed");
  EXPECT_TRUE(log[2].starts_with("scores-web: exec not carried out (save.bat): Das Spiel wollte")) << log[2];
}

// A read-only copy of the disc: the kept copy starts from the shipped file
// found in another case, and the movie then loads the copy by any spelling.
TEST_F(WindowsDisc, TheKeptCopyStartsFromTheShippedFile) {
  const fs::path kept = root_ / "data" / "scores-web" / "0123abcd";
  ReadOnlyFolder read_only(movie_);
  ASSERT_EQ(read_only.failure(), "");
  SiteSetup setup = MovieSetup();
  setup.kept_folder = kept.string();
  Site site(std::move(setup));
  site.set_log([](const std::string&) {});
  EXPECT_NE(Run(site, "scores.exe\ths_eintrag\thiscore.txt\tAnna\t120").find("aufbewahrt"), std::string::npos);
  EXPECT_EQ(Run(site, "scores.exe\ths_eintrag\tHiScore.TXT\tBob\t50"), kNothingSaid);
  // The copy, and the note that names the game.
  EXPECT_EQ(Names(kept), (std::vector<std::string>{".scores-game.tmp", "hiscore.txt"}));
  EXPECT_EQ(Read(kept / ".scores-game.tmp"), movie_.string() + "\n");
  const std::string table = Load(site, "HISCORE.TXT");
  EXPECT_TRUE(table.starts_with("&n1=Zoe&p1=500&d1=\r\n&n2=Anna&p2=120&")) << table;
  EXPECT_NE(table.find("&n3=Bob&p3=50&"), std::string::npos) << table;
  // The panel shows the copy once, not the shipped file beside it.
  const std::string panel = Body(site.Answer(Get(std::string("/") + kSecret + "/.scores-web/tables")));
  EXPECT_NE(panel.find(R"({"name":"hiscore.txt","kept":true,)"), std::string::npos) << panel;
  EXPECT_EQ(panel.find("HISCORE.TXT"), std::string::npos) << panel;
  EXPECT_EQ(panel.find(".scores-game"), std::string::npos) << panel;
  read_only.Release();
  EXPECT_EQ(Read(movie_ / "HISCORE.TXT"), kShipped);
}

}  // namespace
}  // namespace scores::web
