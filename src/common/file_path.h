#pragma once

#include <string>
#include <string_view>

namespace scores {

// Joins a directory and a file name with exactly one separator between them.
// An empty name gives the directory with a separator behind it, which names
// the directory itself.
std::string JoinPath(std::string_view directory, std::string_view name, char separator);

}  // namespace scores
