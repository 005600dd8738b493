#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace scores {

// One row of a score table. The first kind keeps its score in points and
// never uses time.
struct ScoreEntry {
  std::string name;
  std::int32_t points = 0;
  std::int32_t time = 0;
  std::string date;

  bool operator==(const ScoreEntry&) const = default;
};

inline constexpr int kPlaces = 100;

// The 100 places of a table; place 1 is the best.
class ScoreTable {
 public:
  ScoreEntry& at(int place) { return rows_[static_cast<std::size_t>(place - 1)]; }
  const ScoreEntry& at(int place) const { return rows_[static_cast<std::size_t>(place - 1)]; }

  bool operator==(const ScoreTable&) const = default;

 private:
  std::array<ScoreEntry, kPlaces> rows_;
};

// Puts the row at the place (1 to 100), moving that place and all below it one
// place down; the row at place 100 falls off.
void InsertAt(ScoreTable& table, int place, ScoreEntry row);

}  // namespace scores
