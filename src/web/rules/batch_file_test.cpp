// Which Flash MX batch files run, and which calls they make.

#include "web/rules/batch_file.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

// The calls as "command table operand..." texts, or "refused at N: TEXT",
// or "too many".
std::vector<std::string> Described(const BatchCalls& batch) {
  if (batch.too_many) return {"too many"};
  if (batch.refused) return {"refused at " + std::to_string(batch.refused->number) + ": " + batch.refused->text};
  std::vector<std::string> calls;
  for (const ExecCommand& call : batch.calls) {
    std::string text = call.title;
    for (std::size_t i = 1; i < call.arguments.texts.size() && !call.arguments[i].empty(); ++i) {
      text += "|" + call.arguments[i];
    }
    calls.push_back(text);
  }
  return calls;
}

TEST(ReadBatch, RunsTheCallsOfAHarmlessFile) {
  struct Case {
    std::string content;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"@echo off\r\nfscommand\\scores.exe hs_reset highscores.txt\r\n", {"scores|hs_reset|highscores.txt"}},
      {"SCORES hs_eintrag t.txt \"Anna Maria\" 120\nscores.exe hs2_reset t2.txt",
       {"Scores|hs_eintrag|t.txt|Anna Maria|120", "scores|hs2_reset|t2.txt"}},
      // Everything that does nothing, in any case, with blanks around.
      {"  ECHO   OFF \r\n\r\n\t\r\ncls\r\nPause\r\nREM scores hs_reset x\r\nrem\r\n:: a comment\r\n@cls\r\n"
       "@ scores.exe config level 3\r\n",
       {"scores|config|level|3"}},
      {"C:\\Spiele\\Scores.exe hs_check t.txt\r\n", {"Scores|hs_check|t.txt"}},
      // Nothing after an exit runs, as in cmd.
      {"scores hs_reset a.txt\r\nexit /B\r\nscores hs_reset b.txt\r\n", {"scores|hs_reset|a.txt"}},
      {"scores hs_reset a.txt\nexit\nscores hs_reset b.txt\n", {"scores|hs_reset|a.txt"}},
      {"", {}},
      {"@echo off\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Described(ReadBatch(c.content)), c.calls) << c.content;
}

TEST(ReadBatch, RefusesTheWholeFileForOneLine) {
  struct Case {
    std::string content;
    std::string refused;
  };
  const Case cases[] = {
      // What cmd would expand, escape, chain or redirect, anywhere.
      {"scores hs_reset a.txt\r\nscores hs_reset %1\r\n", "refused at 2: scores hs_reset %1"},
      {"scores hs_reset a.txt >nul\r\n", "refused at 1: scores hs_reset a.txt >nul"},
      {"scores hs_reset a.txt < in\r\n", "refused at 1: scores hs_reset a.txt < in"},
      {"scores hs_reset a.txt & del *.*\r\n", "refused at 1: scores hs_reset a.txt & del *.*"},
      {"scores hs_reset a.txt | more\r\n", "refused at 1: scores hs_reset a.txt | more"},
      {"scores hs_reset a^.txt\r\n", "refused at 1: scores hs_reset a^.txt"},
      {"rem 100% harmless\r\n", "refused at 1: rem 100% harmless"},
      // Anything else than the harmless lines and calls of this program.
      {"cd ..\r\nscores hs_reset a.txt\r\n", "refused at 1: cd .."},
      {"scores hs_reset a.txt\r\nstart game.exe\r\n", "refused at 2: start game.exe"},
      {"notepad.exe highscores.txt\r\n", "refused at 1: notepad.exe highscores.txt"},
      {"echo on\r\n", "refused at 1: echo on"},
      {"echo Punkte gespeichert\r\n", "refused at 1: echo Punkte gespeichert"},
      {"remark\r\n", "refused at 1: remark"},
      {"exit /b 1\r\n", "refused at 1: exit /b 1"},
      {":label\r\n", "refused at 1: :label"},
      // A line after an exit never runs, but still refuses the file.
      {"exit\r\ndel *.*\r\n", "refused at 2: del *.*"},
      // Bytes beyond ASCII and control bytes, shown as "?".
      {"scores hs_eintrag t.txt J\xC3\xBCrgen 1\r\n", "refused at 1: scores hs_eintrag t.txt J??rgen 1"},
      {"scores hs_reset a\x1A.txt\r\n", "refused at 1: scores hs_reset a?.txt"},
      {"scores hs_reset a\x7F.txt\r\n", "refused at 1: scores hs_reset a?.txt"},  // DEL
      {"scores hs_reset a.txt\rdel x\r\n", "refused at 1: scores hs_reset a.txt?del x"},
      {std::string("scores hs_reset a\0.txt\r\n", 24), "refused at 1: scores hs_reset a?.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Described(ReadBatch(c.content)), std::vector<std::string>{c.refused}) << c.content;
  }
  // A long line is shown cut.
  const BatchCalls long_line = ReadBatch("start " + std::string(200, 'x'));
  ASSERT_TRUE(long_line.refused);
  EXPECT_EQ(long_line.refused->text, "start " + std::string(74, 'x') + "...");
}

// A file of more calls than a game makes at a time would hold the game's
// other commands back for minutes: it runs none of them.
TEST(ReadBatch, AtMostAHundredCalls) {
  const auto calls = [](std::size_t count, const std::string& after = "") {
    std::string content = "@echo off\r\n";
    for (std::size_t i = 0; i < count; ++i) content += "scores hs_reset t" + std::to_string(i) + ".txt\r\n";
    return content + after;
  };
  EXPECT_EQ(Described(ReadBatch(calls(kMostBatchCalls))).size(), kMostBatchCalls);
  EXPECT_EQ(Described(ReadBatch(calls(kMostBatchCalls + 1))), std::vector<std::string>{"too many"});
  // Calls after an exit never run, and do not count.
  EXPECT_EQ(Described(ReadBatch(calls(kMostBatchCalls, "exit\r\nscores hs_reset x.txt\r\n"))).size(), kMostBatchCalls);
  // A harmful line is named, however many calls there are.
  EXPECT_EQ(Described(ReadBatch(calls(2 * kMostBatchCalls, "cd ..\r\n"))),
            std::vector<std::string>{"refused at 202: cd .."});
}

TEST(BatchFileName, OnlyABareNameEndingInBatOrCmd) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"hiscore.bat", "hiscore.bat"},
      {" Save Score.CMD ", "Save Score.CMD"},
      {"fscommand\\hiscore.bat", std::nullopt},
      {"../hiscore.bat", std::nullopt},
      {"C:hiscore.bat", std::nullopt},
      {"\"hiscore.bat\"", std::nullopt},
      {".bat", std::nullopt},
      {"hiscore.bat.exe", std::nullopt},
      {"hiscore.exe", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchFileName(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace scores::web
