/*
 * Makes the key by which file names compare whatever their case. CaseKey decodes a name one code
 * point at a time and maps each through SimpleUpperCase, which searches a table of runs that must
 * be sorted and must not overlap.
 */
#include "common/name_case.h"

#include <algorithm>
#include <cstdint>

#include "common/ascii_case.h"
#include "common/utf8.h"

namespace scores {
namespace {

struct UpperCaseRun {
  char32_t first;
  char32_t last;
  int step;    // 1, or 2 where capital and small letters alternate
  int offset;  // from the code point to its capital
};

#include "common/upper_case_table.inc"

}  // namespace

char32_t SimpleUpperCase(char32_t code) {
  const auto after = std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), code,
                                      [](char32_t c, const UpperCaseRun& run) { return c < run.first; });
  if (after == std::begin(kUpperCaseRuns)) return code;
  const UpperCaseRun& run = *(after - 1);
  // In a run of step 2 from U+0101, U+0102 lies at distance 1 and stays as it is.
  if (code > run.last || (code - run.first) % static_cast<char32_t>(run.step) != 0) return code;
  return static_cast<char32_t>(static_cast<std::int64_t>(code) + run.offset);
}

std::string CaseKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const std::optional<char32_t> code = NextUtf8(name, at);
    // Drops the key built so far, so that no name is mapped half one way and half the other.
    if (!code) return AsciiUpper(name);
    AppendUtf8(key, SimpleUpperCase(*code));
  }
  return key;
}

}  // namespace scores
