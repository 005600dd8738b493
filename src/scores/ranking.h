#pragma once

// Where a new row goes: the ranking rule of each kind, apart from any file.

#include <cstdint>

#include "scores/score_table.h"

namespace scores {

// First kind, the highest score first: the smallest place whose score the new
// one equals or beats, searched over all 100 places so that an unsorted table
// still gets a defined place; 0 when the new score is below all of them.
int FirstKindPlace(const ScoreTable& table, std::int32_t score);

// Second kind, the fewest points first: the first of places 1 to 99 that is
// free (0 points, whatever else it holds), holds more points, or the same
// points with the same or a greater time; 0 when none does. Place 100 is
// never tested, so a result that would rank only 100th stays out.
int SecondKindPlace(const ScoreTable& table, std::int32_t points, std::int32_t time);

}  // namespace scores
