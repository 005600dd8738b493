#pragma once

// The date as a strftime format gives it in the current LC_TIME locale,
// however long (a locale's "%x" with long month names can pass any fixed
// buffer).

#include <ctime>
#include <string>

namespace scores {

// Up to this many bytes; a longer date is the out-of-memory report, as no
// real locale's date comes near it.
inline constexpr std::size_t kLongestDate = 16 * 1024;

std::string DateText(const char* format, const std::tm& when);

}  // namespace scores
