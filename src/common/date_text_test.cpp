// Dates of any length a format gives, in the C locale.

#include "common/date_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"

namespace scores {
namespace {

TEST(DateText, AnyLengthWholeEmptyAsEmptyAndNoEndlessOne) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 18;
  EXPECT_EQ(DateText("%Y-%m-%d", when), "2026-12-18");
  EXPECT_EQ(DateText("", when), "");
  std::string format;
  std::string date;
  for (int i = 0; i < 100; ++i) {
    format += "%d.%m.%Y ";
    date += "18.12.2026 ";
  }
  EXPECT_EQ(DateText(format.c_str(), when), date);  // 1,100 bytes: past the first buffers
  std::string endless;
  while (endless.size() < kLongestDate) endless += "%Y";
  try {
    DateText(endless.c_str(), when);
    ADD_FAILURE() << "a date of " << endless.size() * 2 << " bytes was made";
  } catch (const Error& error) {
    EXPECT_EQ(error.text(), OutOfMemoryError().text());
  }
}

}  // namespace
}  // namespace scores
