/*
 * Pins how settings text is read, written and edited, by comparing whole lists of entries, so
 * order and duplicates count. Content is parsed in one go or fed to a SettingsReader in parts, and
 * the entries must come out the same. Numbered builds tables at the edge of the 100 slots, and
 * ErrorText turns a raised error into plain text so that a refusal can be compared like a value.
 */
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/error_of.h"
#include "support/reference_forms.h"

namespace scores {
namespace {

using Entries = std::vector<Setting>;

TEST(ParseSettings, SplitsAtEveryAmpersandAndTheFirstEquals) {
  struct Case {
    std::string content;
    Entries entries;
  };
  // CR LF and a lone CR both end a piece just as "&" does, while a lone LF does not:
  // "&a=1\r\n&b=2\r&c=3" gives three entries without line ends in their values.
  const Case cases[] = {
      {"", {}},
      {"&a=1&b=x", {{"a", "1"}, {"b", "x"}}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},  // no leading "&"
      {"&a=b=v", {{"a", "b=v"}}},             // further "=" belong to the value
      {"&a=", {{"a", ""}}},
      {"&=v&&noequals&b=2&", {{"b", "2"}}},  // pieces without a key are skipped
      {"&a=1\r\n&b=2\r&c=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"&a=1\n&b=2", {{"a", "1\n"}, {"b", "2"}}},  // a lone LF is part of the value
      {"&a=1&a=2", {{"a", "1"}, {"a", "2"}}},      // duplicates are kept
      {"&a=1\x1A&b=2", {{"a", "1"}}},              // Ctrl-Z ends the file
      {"&k=v&rest", {{"k", "v"}}},
  };
  for (const Case& c : cases) {
    // PrintToString escapes control bytes, so a failing case with CR or Ctrl-Z stays readable.
    EXPECT_EQ(ParseSettings(c.content), c.entries) << testing::PrintToString(c.content);
  }
}

TEST(FormatSettings, WritesOneLineWithoutLineEnd) {
  EXPECT_EQ(FormatSettings({}), "");
  EXPECT_EQ(FormatSettings({{"a", "1"}, {"b", ""}, {"c", "x=y"}}), "&a=1&b=&c=x=y");
}

// Counts from 1: Numbered(2) is k1=1, k2=2, and index 6 holds k7.
Entries Numbered(int count) {
  Entries entries;
  for (int i = 1; i <= count; ++i) entries.push_back({"k" + std::to_string(i), std::to_string(i)});
  return entries;
}

// Without an error the text is empty, so an expected refusal that does not happen fails the
// comparison.
std::string ErrorText(const std::function<void()>& action) {
  const std::optional<Error> e = ErrorOf(action);
  return e ? e->text() : "";
}

TEST(ParseSettings, RefusesTheHundredAndFirstEntryAsItIsRead) {
  EXPECT_EQ(ParseSettings(FormatSettings(Numbered(100))), Numbered(100));
  EXPECT_EQ(ErrorText([] { ParseSettings(FormatSettings(Numbered(101))); }), "Zu viele Einstellungen in config.dat");
  // The reader stops at the 101st entry; what follows is never looked at.
  SettingsReader reader;
  // FormatSettings puts "&" only in front of an entry, so the appended ones close the 101st. Take
  // has to raise the error itself, as Finish is not called.
  EXPECT_EQ(ErrorText([&] { reader.Take(FormatSettings(Numbered(101)) + std::string(1000, '&')); }),
            "Zu viele Einstellungen in config.dat");
}

// A piece may be as long as kLongestPiece, also when it comes in many parts;
// one byte more is refused as it is read, before the rest is taken.
TEST(SettingsReader, RefusesAPieceLongerThanItWillHold) {
  // "k=" and the v's together make exactly kLongestPiece bytes; the leading "&" does not count.
  const std::string longest = "&k=" + std::string(kLongestPiece - 2, 'v');
  EXPECT_EQ(ParseSettings(longest + "&b=2"), (Entries{{"k", std::string(kLongestPiece - 2, 'v')}, {"b", "2"}}));
  // Parts of 1000 bytes make the reader add up the length across calls. A part of kLongestPiece +
  // 1 bytes holds the "&" and the whole longest piece, so the one byte too many opens the second
  // part.
  for (const std::size_t part : {std::size_t{1000}, kLongestPiece + 1}) {
    SettingsReader reader;
    const std::string content = longest + "v&b=2";
    const std::string text = ErrorText([&] {
      for (std::size_t at = 0; at < content.size(); at += part) reader.Take(std::string_view(content).substr(at, part));
    });
    EXPECT_EQ(text, "Zu wenig Arbeitsspeicher") << part;
  }
}

TEST(SettingsReader, ReadsTheSameEntriesWhereverThePartsEnd) {
  const std::string content = "&a=1\r\n&b=2\r\nc=3&d=\x1A&e=5";
  for (std::size_t size = 1; size <= content.size(); ++size) {
    SettingsReader reader;
    // Size 1 parts CR from LF, so the reader must remember the CR between calls. Take's false at
    // Ctrl-Z ends the loop; the piece "d=" before it still counts.
    for (std::size_t at = 0; at < content.size() && reader.Take(std::string_view(content).substr(at, size));) {
      at += size;
    }
    EXPECT_EQ(reader.Finish(), (Entries{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", ""}})) << size;
  }
}

TEST(SetEntry, ChangesTheLastEntryOfTheKeyOrAppends) {
  struct Case {
    const char* name;
    Entries before;
    std::string key;
    std::string value;
    Entries after;
  };
  Entries hundred = Numbered(100);
  // The table expected once k7 is set to "x".
  hundred[6].value = "x";
  const Case cases[] = {
      {"a new key goes last", {{"a", "1"}}, "b", "2", {{"a", "1"}, {"b", "2"}}},
      {"an existing key keeps its place", {{"a", "1"}, {"b", "2"}}, "a", "", {{"a", ""}, {"b", "2"}}},
      {"a duplicated key: the last one changes",
       {{"a", "1"}, {"b", "2"}, {"a", "3"}},
       "a",
       "9",
       {{"a", "1"}, {"b", "2"}, {"a", "9"}}},
      {"keys are case-sensitive", {{"a", "1"}}, "A", "2", {{"a", "1"}, {"A", "2"}}},
      {"99 entries and a new key make 100", Numbered(99), "k100", "100", Numbered(100)},
      {"100 entries and a known key", Numbered(100), "k7", "x", hundred},
  };
  for (const Case& c : cases) {
    Entries entries = c.before;
    SetEntry(entries, c.key, c.value);
    EXPECT_EQ(entries, c.after) << c.name;
  }
  Entries full = Numbered(100);
  EXPECT_EQ(ErrorText([&] { SetEntry(full, "new", "v"); }), "Zu viele Einstellungen in config.dat");
  // A refused key must leave the full table as it was.
  EXPECT_EQ(full, Numbered(100));
}

}  // namespace
}  // namespace scores
