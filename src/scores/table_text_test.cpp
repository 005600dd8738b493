#include "scores/table_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/line_reader.h"
#include "support/error_of.h"

namespace scores {
namespace {

// The text a load parses, with the file given in parts of the size.
std::string Taken(const std::string& file, std::size_t part_size) {
  TableTextReader reader;
  for (std::size_t at = 0; at < file.size(); at += part_size) {
    if (!reader.Take(std::string_view(file).substr(at, part_size))) break;
  }
  return reader.Finish();
}

std::string Lines(int count, const std::string& line, const std::string& end = "\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + end;
  return text;
}

// The lines a load reads of the text: the first hundred.
std::string FirstHundredLines(const std::string& taken) {
  std::string_view rest = FileText(taken);
  std::string lines;
  for (int place = 1; place <= 100 && !rest.empty(); ++place) {
    if (place > 1) lines += "\r\n";
    lines += TakeLine(rest);
  }
  return lines;
}

TEST(TableTextReader, TakesTheFirstHundredLinesInAnyParts) {
  struct Case {
    const char* what;
    std::string file;
    std::string lines;  // the first hundred, each ended by CR LF but the last
  };
  const std::string hundred = Lines(99, "&n1=a") + "&n1=a";
  const Case cases[] = {
      {"a table and its closing line", Lines(100, "&n1=a") + "&ok=1\r\n", hundred},
      {"lines beyond the hundredth", Lines(300, "&n1=a"), hundred},
      {"CR alone ends a line", Lines(150, "&n1=a", "\r"), hundred},
      {"an LF alone is part of the line", "a\nb\r\nc", "a\nb\r\nc"},
      {"Ctrl-Z ends the file", "a\r\nb\x1A\r\nc", "a\r\nb"},
      {"a short file", "a\r\nb", "a\r\nb"},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    for (const std::size_t part : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{65536}}) {
      EXPECT_EQ(FirstHundredLines(Taken(c.file, part)), c.lines) << c.what << ", parts of " << part;
    }
  }
}

TEST(TableTextReader, HoldsNoMoreThanTheHundredLinesOfALongFile) {
  // Lines of 20 kB: the file outgrows the longest line within 60 lines, and
  // what follows the hundredth is never held.
  const std::string line = "&n1=" + std::string(20'000, 'x');
  const std::string hundred = Lines(99, line) + line;
  for (const std::size_t part : {std::size_t{7}, std::size_t{4096}, std::size_t{65536}}) {
    EXPECT_EQ(Taken(Lines(300, line), part), hundred) << "parts of " << part;
    EXPECT_EQ(Taken(Lines(100, line, "\r") + std::string(5'000'000, 'y'), part), Lines(99, line, "\r") + line)
        << "parts of " << part;
  }
}

TEST(TableTextReader, ALineLongerThanItHoldsIsRefusedAsItIsRead) {
  const std::string longest(kLongestLine, 'x');
  EXPECT_EQ(Taken("a\r\n" + longest + "\r\nb", 4096), "a\r\n" + longest + "\r\nb");
  EXPECT_EQ(Taken("a\r\n" + longest, 4096), "a\r\n" + longest);
  // One byte more, in a line that ends and in one that does not.
  for (const std::string& file : {"a\r\n" + longest + "x\r\nb", "a\r\n" + longest + "x"}) {
    const std::optional<Error> e = ErrorOf([&] { Taken(file, 4096); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), kOutOfMemoryText);
  }
  // A file with no line end at all is refused once the line outgrows the
  // limit, not at its end.
  TableTextReader reader;
  const std::string part(64 * 1024, '\0');
  std::size_t taken = 0;
  const std::optional<Error> e = ErrorOf([&] {
    for (;;) {
      reader.Take(part);
      taken += part.size();
    }
  });
  ASSERT_TRUE(e);
  EXPECT_LE(taken, kLongestLine + part.size());
}

}  // namespace
}  // namespace scores
