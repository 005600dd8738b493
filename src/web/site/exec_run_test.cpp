// A movie's exec, carried out in its folder: what lands on disk in the
// coding the movie reads back, and what the page shows.

#include "web/site/exec_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scratch_folder.h"
#include "web/rules/batch_file.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

class RunExecInFolder : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(movie_); }

  ExecOutcome Run(const std::string& text, MovieCoding coding = MovieCoding::kUtf8) const {
    const ExecPlace place{
        .coding = coding,
        .open_folder = [this](const std::string&, Writes) { return platform::Folder::Confined(movie_.string()); },
        .read_batch_file = [this](const std::string& name) -> std::optional<std::string> {
          if (!fs::is_regular_file(movie_ / "fscommand" / name)) return std::nullopt;
          return Read(fs::path("fscommand") / name);
        },
    };
    return RunExec(text, place);
  }
  void Write(const fs::path& file, const std::string& content) const {
    fs::create_directories((movie_ / file).parent_path());
    std::ofstream(movie_ / file, std::ios::binary) << content;
  }
  std::string Read(const fs::path& file) const {
    std::ifstream in(movie_ / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  ScratchFolder scratch_{"scores-exec"};
  fs::path root_ = scratch_.path();
  fs::path movie_ = root_ / "movie";
};

TEST_F(RunExecInFolder, StoresTextInTheCodingTheMovieReads) {
  struct Case {
    MovieCoding coding;
    const char* stored;
  };
  const Case cases[] = {
      {MovieCoding::kWindows1252, "&n1=J\xFCrgen \x80&p1=7&"},
      {MovieCoding::kUtf8, "&n1=J\xC3\xBCrgen \xE2\x82\xAC&p1=7&"},
  };
  for (const Case& c : cases) {
    const ExecOutcome outcome = Run("scores.exe\ths_eintrag\tt.txt\t\"J\xC3\xBCrgen \xE2\x82\xAC\"\t7", c.coding);
    EXPECT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.dialogs.empty());
    EXPECT_NE(Read("t.txt").find(c.stored), std::string::npos) << c.stored;
    fs::remove(movie_ / "t.txt");
  }
}

TEST_F(RunExecInFolder, ATableNameStaysUtf8) {
  // The page asks for the file by its name in UTF-8, whatever the movie.
  EXPECT_TRUE(Run("scores.exe hs_reset \xE8\xA1\xA8.txt", MovieCoding::kWindows1252).ran);
  EXPECT_TRUE(fs::exists(movie_ / fs::u8path("\xE8\xA1\xA8.txt")));
}

TEST_F(RunExecInFolder, ReportsAndTheInformationAreDialogs) {
  struct Case {
    std::string text;
    MovieCoding coding;
    std::string caption;
    std::string dialog;
  };
  const Case cases[] = {
      {"SCORES.EXE\ths_eintrag\tt.txt\tAnna\t12x", MovieCoding::kUtf8, "Scores",
       "'12x' ist kein g\xC3\xBCltiger Integerwert."},
      // The user's text comes back as it was sent, also from the code page.
      {"scores.exe\ths_eintrag\tt.txt\t\"J\xC3\xBCr&gen\"\t1", MovieCoding::kWindows1252, "scores",
       "'J\xC3\xBCr&gen' enth\xC3\xA4lt ein ung\xC3\xBCltiges Zeichen."},
      {"scores.exe\ths_reset\t../x.txt", MovieCoding::kUtf8, "scores", "Dateizugriff verweigert."},
      {"scores.exe\ths_reset\t/tmp/x.txt", MovieCoding::kUtf8, "scores", "Dateizugriff verweigert."},
  };
  for (const Case& c : cases) {
    const ExecOutcome outcome = Run(c.text, c.coding);
    EXPECT_TRUE(outcome.ran) << c.text;
    ASSERT_EQ(outcome.dialogs.size(), 1u) << c.text;
    EXPECT_EQ(outcome.dialogs[0].caption, c.caption);
    EXPECT_EQ(outcome.dialogs[0].text, c.dialog);
    EXPECT_FALSE(outcome.notice);
  }
  const ExecOutcome information = Run("C:\\Spiele\\Scores.exe");
  ASSERT_EQ(information.dialogs.size(), 1u);
  EXPECT_EQ(information.dialogs[0].caption, "Scores");
  EXPECT_FALSE(information.dialogs[0].text.empty());
  EXPECT_FALSE(fs::exists(root_ / "x.txt"));
}

TEST_F(RunExecInFolder, AnotherProgramStartsNothing) {
  for (const char* text : {"sh\t-c\ttouch x", "cmd.exe /c echo>x", "scores.exe;touch x hs_reset t.txt", ""}) {
    const ExecOutcome outcome = Run(text);
    EXPECT_FALSE(outcome.ran) << text;
    EXPECT_TRUE(outcome.dialogs.empty()) << text;
    EXPECT_TRUE(outcome.notice) << text;
  }
  EXPECT_TRUE(fs::is_empty(movie_));
  EXPECT_EQ(Run("C:\\Windows\\notepad.exe highscores.txt").notice,
            "Das Spiel wollte \xE2\x80\x9E"
            "C:\\Windows\\notepad.exe\xE2\x80\x9C starten. Hier wird nur scores "
            "ausgef\xC3\xBChrt, sonst nichts.");
}

TEST_F(RunExecInFolder, ABatchFileRunsItsCallsInOrder) {
  // The second call enters into the table the first one made; the third
  // fails and the fourth still runs, as in cmd.
  Write("fscommand/save.bat",
        "@echo off\r\nscores.exe hs_reset t.txt\r\nscores.exe hs_eintrag t.txt Anna 5\r\n"
        "scores.exe hs_eintrag t.txt Bob 12x\r\nSCORES config level 2\r\n");
  const ExecOutcome outcome = Run("save.bat", MovieCoding::kWindows1252);
  EXPECT_TRUE(outcome.ran);
  EXPECT_FALSE(outcome.notice);
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, "'12x' ist kein g\xC3\xBCltiger Integerwert.");
  EXPECT_EQ(Read("t.txt").substr(0, 12), "&n1=Anna&p1=");
  EXPECT_EQ(Read("config.dat"), "&level=2");
}

TEST_F(RunExecInFolder, ABatchFileThatIsRefusedOrMissingRunsNothing) {
  struct Case {
    std::string text;
    std::string notice;
  };
  Write("fscommand/evil.bat", "scores.exe hs_reset t.txt\r\nscores.exe hs_reset %1\r\n");
  Write("fscommand/big.cmd", "rem " + std::string(kBatchLimit, 'x') + "\r\nscores.exe hs_reset t.txt\r\n");
  const Case cases[] = {
      {"evil.bat",
       "Das Spiel wollte fscommand\\evil.bat ausf\xC3\xBChren. Zeile 2 (\xE2\x80\x9E"
       "scores.exe hs_reset "
       "%1\xE2\x80\x9C) ist kein Aufruf von scores, darum lief nichts davon. Hier wird nur scores "
       "ausgef\xC3\xBChrt."},
      {"missing.bat", "Das Spiel wollte fscommand\\missing.bat ausf\xC3\xBChren, aber diese Datei gibt es hier nicht."},
      {"big.cmd",
       "Das Spiel wollte fscommand\\big.cmd ausf\xC3\xBChren; die Datei ist zu gro\xC3\x9F, darum lief "
       "nichts davon."},
  };
  for (const Case& c : cases) {
    const ExecOutcome outcome = Run(c.text);
    EXPECT_FALSE(outcome.ran) << c.text;
    EXPECT_EQ(outcome.notice, c.notice);
  }
  EXPECT_FALSE(fs::exists(movie_ / "t.txt"));
}

}  // namespace
}  // namespace scores::web
