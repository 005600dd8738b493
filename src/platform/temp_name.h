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

// Whether a file name is the program's own: of the shape of its temporary
// files (".scores-", anything, ".tmp"), which a command refuses as a table
// name (error 3), so that none can make or overwrite such a file. Only the
// temporary files themselves are ever removed as a killed run's leftovers.
bool IsOwnFileName(std::string_view name);

// The file in a folder of kept tables that names the game they belong to.
inline constexpr std::string_view kKeptForName = ".scores-game.tmp";

// The pattern that matches those names in a Windows directory search.
inline constexpr const char* kTempFilePattern = ".scores-*.tmp";

}  // namespace scores
