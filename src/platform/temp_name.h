#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

// Temporary files are named ".scores-XXXXXX.tmp": short, so that any name a
// plain create accepts still works beside them, and recognisable, so that a
// later run can remove the ones a killed run left behind.

// A fresh name; each call with the same state gives another one.
std::string TempFileName(std::uint64_t& state);

// Whether a file name is one that TempFileName gives.
bool IsTempFileName(std::string_view name);

// The pattern that matches those names in a Windows directory search.
inline constexpr const char* kTempFilePattern = ".scores-*.tmp";

}  // namespace scores
