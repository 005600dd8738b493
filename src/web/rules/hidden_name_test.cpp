// Which names reach a hidden file or folder.

#include "web/rules/hidden_name.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(HasHiddenPart, FindsADotAtThePartsStart) {
  struct Case {
    std::string_view name;
    bool hidden;
  };
  const Case cases[] = {
      {"t.txt", false},
      {"highscores.txt", false},
      {"daten/t.txt", false},
      {"daten\\t.txt", false},
      {".\\t.txt", false},  // the folder itself
      {"./t.txt", false},
      {"daten\\..\\t.txt", false},  // the confined walk judges "..", not this rule
      {"t.txt.", false},            // a dot at the end, as Windows drops it
      {"t..txt", false},
      {"..", false},
      {"", false},
      {".t.txt", true},
      {".ssh/authorized_keys", true},
      {".ssh\\authorized_keys", true},
      {"sub/.hidden/t.txt", true},
      {"sub/../.t.txt", true},  // whatever comes before it
      {"sub\\..\\.ssh\\x", true},
      {"daten/.", false},
      {"daten/...", true},  // no "." or "..": a name of its own
      {".scores-web/exec", true},
      {"a//.b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(HasHiddenPart(c.name), c.hidden) << c.name;
}

TEST(RefuseHiddenName, RefusesAsAccessDeniedAndSaysWhy) {
  EXPECT_NO_THROW(RefuseHiddenName("daten/t.txt"));
  try {
    RefuseHiddenName("sub/../.ssh/authorized_keys");
    ADD_FAILURE() << "not refused";
  } catch (const RefusedFile& refused) {
    EXPECT_EQ(refused.number(), kAccessDenied);
    EXPECT_EQ(refused.text(), "Dateizugriff verweigert");
    EXPECT_NE(refused.notice().find("„sub/../.ssh/authorized_keys“"), std::string::npos) << refused.notice();
    EXPECT_NE(refused.notice().find("mit einem Punkt"), std::string::npos) << refused.notice();
    EXPECT_EQ(refused.line(),
              "\"sub/../.ssh/authorized_keys\" is hidden (a part of it starts with \".\"); refused, "
              "nothing changed");
  }
}

}  // namespace
}  // namespace scores::web
