/*
 * Checks how FileText and TakeLine split a text held in memory. AllLines runs them as a load
 * would, first cutting at Ctrl-Z and then taking lines until the rest is empty. The other tests
 * call TakeLine directly, to see what it leaves behind.
 */
#include "common/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scores {
namespace {

// Stops as soon as nothing is left, so a closing CR LF adds no empty line: "a\r\nb\r\n" gives two
// lines, not three.
std::vector<std::string> AllLines(std::string_view content) {
  std::vector<std::string> lines;
  std::string_view rest = FileText(content);
  while (!rest.empty()) lines.emplace_back(TakeLine(rest));
  return lines;
}

struct Case {
  std::string content;
  std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtCrAndCrLfOnly) {
  // The Ctrl-Z literal is split in two because its hex escape would otherwise take in the letters
  // "abc".
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},  // a lone LF is an ordinary character
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a\n", "b"}},
      {"a\r\n\nb", {"a", "\nb"}},  // only one LF after the CR is skipped
      {"a\x1A\r\nb", {"a"}},       // Ctrl-Z ends the file
      {"\x1A"
       "abc",
       {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllLines(c.content), c.lines) << testing::PrintToString(c.content);
  }
}

TEST(LineReader, ReadsEmptyLinesPastTheEnd) {
  std::string_view rest = FileText("only\r\n");
  EXPECT_EQ(TakeLine(rest), "only");
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(TakeLine(rest), "");
  EXPECT_EQ(TakeLine(rest), "");
}

TEST(LineReader, ReadsALineOfAnyLength) {
  const std::string long_line(3'000'000, 'x');
  const std::string content = long_line + "\r\nnext";
  std::string_view rest = FileText(content);
  EXPECT_EQ(TakeLine(rest).size(), long_line.size());
  EXPECT_EQ(TakeLine(rest), "next");
}

}  // namespace
}  // namespace scores
