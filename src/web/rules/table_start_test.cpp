// Which files a movie's command may replace, by how they start.

#include "web/rules/table_start.h"

#include <gtest/gtest.h>

#include "web/rules/refused_file.h"

namespace scores::web {
namespace {

TEST(MayBeReplaced, TablesAndSettingsYesEverythingElseNo) {
  struct Case {
    std::string start;
    bool replaced;
  };
  const Case cases[] = {
      // Empty, or nothing but blanks and line ends.
      {"", true},
      {" \r\n\t\n", true},
      // As this program writes them.
      {"&n1=&p1=0&d1=\r\n&n2=", true},
      {"&n1=Anna Maria&p1=120&d1=15.12.2026\r\n", true},
      {"&name1=Anna&punkte1=5&zeit1=5&datum1=01.12.2026\r\n", true},
      {"&level=3&sound=on", true},
      {"&mein Level=3", true},  // a settings key of any characters
      {"&Grüße=ja", true},
      {"\xEF\xBB\xBF&n1=Anna&p1=1", true},  // saved by an editor with its mark
      {"\r\n&n1=Anna", true},
      // Written by hand, as a game may ship one.
      {"n1=Zoe&p1=500&d1=", true},
      {"_root.score=5", true},
      {"score=", true},
      // Movies, programs, documents, pictures, prose.
      {"FWS\x05\x20\x01\x00\x00", false},
      {"CWS\x0A", false},
      {"MZ\x90\x00\x03", false},
      {std::string("MZ", 2) + std::string(300, 's') + "FWS", false},
      {"\x7F"
       "ELF\x02\x01\x01",
       false},
      {"%PDF-1.7\n", false},
      {std::string("PK\x03\x04", 4), false},
      {"\x89PNG\r\n\x1A\n", false},
      {"GIF89a", false},
      {"\xFF\xD8\xFF\xE0", false},
      {"<html><body>", false},
      {"{\\rtf1\\ansi", false},
      {"Liebe Anna,\r\nanbei die Rechnung.", false},
      {"Einkauf: Milch=2", false},
      {"=5", false},  // no name
      {"&=5", false},
      {"&n1", false},  // no "=" yet
      {"&a&b=1", false},
      {"&n1=Anna" + std::string(1, '\0') + "&p1=1", false},  // NUL: binary
      {"n1\r\n=5", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MayBeReplaced(c.start), c.replaced) << testing::PrintToString(c.start);
}

TEST(MayBeReplaced, LooksAtTheStartOnly) {
  // A NUL beyond the start is no matter; a table's first name as long as
  // the start is.
  EXPECT_TRUE(MayBeReplaced("&n1=Anna" + std::string(kTableStart, 'x') + std::string(1, '\0')));
  EXPECT_FALSE(MayBeReplaced("&" + std::string(kTableStart, 'k') + "=1"));
}

TEST(RefuseUnlessTable, RefusesAsAccessDeniedAndSaysWhy) {
  EXPECT_NO_THROW(RefuseUnlessTable("HISCORE.TXT", "&n1=Zoe&p1=500&d1=\r\n"));
  try {
    RefuseUnlessTable("Rechnung.pdf", "%PDF-1.7");
    ADD_FAILURE() << "not refused";
  } catch (const RefusedFile& refused) {
    EXPECT_EQ(refused.number(), kAccessDenied);
    EXPECT_NE(refused.notice().find("„Rechnung.pdf“ überschreiben"), std::string::npos) << refused.notice();
    EXPECT_EQ(refused.line(), "\"Rechnung.pdf\" is no table or settings file; refused, nothing changed");
  }
}

}  // namespace
}  // namespace scores::web
