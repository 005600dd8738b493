/*
 * Runs WithRetries over a table of scripted failures, with no real files and no waiting. Each
 * case's step hands out its listed errors in turn and then 0, while counters record how often the
 * step and the pause ran.
 */
#include "platform/retries.h"

#include <gtest/gtest.h>

#include <vector>

namespace scores::platform {
namespace {

constexpr unsigned long kSharingViolation = 32;
constexpr unsigned long kLockViolation = 33;
constexpr unsigned long kAccessDenied = 5;

bool IsBriefHold(unsigned long error) { return error == kSharingViolation || error == kLockViolation; }

// A step that fails with the errors given, one per try, and works after them.
TEST(WithRetries, TriesAgainOnlyWhileTheRefusalIsBriefAndTheTriesLast) {
  struct Case {
    const char* what;
    std::vector<unsigned long> failures;
    unsigned long result;
    int tries;
  };
  constexpr int kRetries = 3;
  // Three retries allow four tries, so the case with five holds leaves its last one unused and
  // gets the fourth try's error back.
  const Case cases[] = {
      {"works at once", {}, 0, 1},
      {"a brief hold, then it works", {kSharingViolation, kLockViolation}, 0, 3},
      {"access denied is final", {kAccessDenied}, kAccessDenied, 1},
      {"denied after a hold is final", {kSharingViolation, kAccessDenied}, kAccessDenied, 2},
      {"held for longer than the retries", {32, 32, 32, 32, 32}, kSharingViolation, kRetries + 1},
      {"works at the last retry", {32, 32, 32}, 0, kRetries + 1},
  };
  for (const Case& c : cases) {
    int tries = 0, pauses = 0;
    const unsigned long result = WithRetries(
        [&]() -> unsigned long {
          const std::size_t at = static_cast<std::size_t>(tries++);
          return at < c.failures.size() ? c.failures[at] : 0;
        },
        IsBriefHold, kRetries, [&] { ++pauses; });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(tries, c.tries) << c.what;
    // The pause runs only between two tries: a case of one try expects none, one of four expects
    // three.
    EXPECT_EQ(pauses, tries - 1) << c.what;
  }
}

}  // namespace
}  // namespace scores::platform
