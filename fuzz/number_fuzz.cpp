// Properties of the number rules: a text that converts agrees with a plain
// reading of its decimal form and prints back to a text that converts to the
// same number; a text that fails names itself in the error.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "common/number.h"
#include "support/reference_forms.h"

namespace {

// The decimal form read independently: spaces, an optional sign, digits.
bool ReadDecimal(std::string_view s, std::int64_t& value) {
  while (s.starts_with(' ')) s.remove_prefix(1);
  const bool negative = s.starts_with('-');
  if (s.starts_with('-') || s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
  s.remove_prefix(std::min(s.find_first_not_of('0'), s.size() - 1));  // leading zeros
  if (s.size() > 11) return false;
  std::from_chars(s.data(), s.data() + s.size(), value);
  if (negative) value = -value;
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::int64_t expected = 0;
  const bool decimal = ReadDecimal(text, expected);
  try {
    const std::int32_t value = scores::ParseNumber(text);
    if (decimal && value != expected) std::abort();
    const std::string printed = scores::FormatNumber(value);
    if (scores::ParseNumber(printed) != value || scores::FormatNumber(scores::ParseNumber(printed)) != printed) {
      std::abort();
    }
  } catch (const scores::Error& e) {
    if (decimal) std::abort();
    if (e.subject() != text) std::abort();
  }
  return 0;
}
