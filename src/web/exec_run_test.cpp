// A movie's exec, carried out in its folder: what lands on disk in the
// coding the movie reads back, and what the page shows.

#include "web/exec_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scratch_folder.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// Gives a test its own scratch folder with the movie's folder one level below, so that root_ is a
// place outside the movie's folder where a stray file would show.
class RunExecInFolder : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(movie_); }

  ExecOutcome Run(const std::string& text, MovieCoding coding = MovieCoding::kUtf8) const {
    // The folder is opened by the callback, when the command asks for it, and confined to movie_.
    return RunExec(text, coding, [this] { return platform::Folder::Confined(movie_.string()); });
  }
  std::string Read(const fs::path& file) const {
    // Binary mode, so the bytes are compared as stored. A file that cannot be opened reads as
    // empty.
    std::ifstream in(movie_ / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The order of these three matters: members are initialised as declared, and root_ and movie_
  // are built from the one before.
  ScratchFolder scratch_{"scores-exec"};
  fs::path root_ = scratch_.path();
  fs::path movie_ = root_ / "movie";
};

TEST_F(RunExecInFolder, StoresTextInTheCodingTheMovieReads) {
  struct Case {
    MovieCoding coding;
    const char* stored;
  };
  // The same UTF-8 text is sent both times. For Windows-1252 the two bytes C3 BC become the one
  // byte FC, and the three bytes of the euro sign become 80.
  const Case cases[] = {
      {MovieCoding::kWindows1252, "&n1=J\xFCrgen \x80&p1=7&"},
      {MovieCoding::kUtf8, "&n1=J\xC3\xBCrgen \xE2\x82\xAC&p1=7&"},
  };
  for (const Case& c : cases) {
    const ExecOutcome outcome = Run("scores.exe\ths_eintrag\tt.txt\t\"J\xC3\xBCrgen \xE2\x82\xAC\"\t7", c.coding);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.dialog);
    // Looks for the entry alone, so the test does not depend on what else the table holds.
    EXPECT_NE(Read("t.txt").find(c.stored), std::string::npos) << c.stored;
    // The next case must not find this one's table.
    fs::remove(movie_ / "t.txt");
  }
}

TEST_F(RunExecInFolder, ATableNameStaysUtf8) {
  // The page asks for the file by its name in UTF-8, whatever the movie.
  EXPECT_TRUE(Run("scores.exe hs_reset \xE8\xA1\xA8.txt", MovieCoding::kWindows1252).ran);
  // The name's character does not exist in Windows-1252, so a conversion would lose it. u8path
  // takes the bytes as UTF-8 on any platform.
  EXPECT_TRUE(fs::exists(movie_ / fs::u8path("\xE8\xA1\xA8.txt")));
}

TEST_F(RunExecInFolder, ReportsAndTheInformationAreDialogs) {
  struct Case {
    std::string text;
    MovieCoding coding;
    std::string caption;
    std::string dialog;
  };
  // The caption follows the program name as typed: SCORES.EXE gives "Scores", scores.exe stays
  // "scores". The last two rows try to leave the movie's folder, once by ".." and once by an
  // absolute path.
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
    // ASSERT ends the test here, before an empty dialog is read.
    ASSERT_TRUE(outcome.dialog) << c.text;
    EXPECT_EQ(outcome.dialog->caption, c.caption);
    EXPECT_EQ(outcome.dialog->text, c.dialog);
  }
  // A program name without arguments asks for the information; a Windows path in front of it does
  // not matter.
  const ExecOutcome information = Run("C:\\Spiele\\Scores.exe");
  ASSERT_TRUE(information.dialog);
  EXPECT_EQ(information.dialog->caption, "Scores");
  EXPECT_FALSE(information.dialog->text.empty());
  // "../x.txt" above would have landed here.
  EXPECT_FALSE(fs::exists(root_ / "x.txt"));
}

TEST_F(RunExecInFolder, AnotherProgramStartsNothing) {
  for (const char* text : {"sh\t-c\ttouch x", "cmd.exe /c echo>x", "scores.exe;touch x hs_reset t.txt", ""}) {
    const ExecOutcome outcome = Run(text);
    EXPECT_FALSE(outcome.ran) << text;
    EXPECT_FALSE(outcome.dialog) << text;
  }
  // An empty folder shows that no text was carried out in part.
  EXPECT_TRUE(fs::is_empty(movie_));
}

}  // namespace
}  // namespace scores::web
