#pragma once

// What sets the two kinds of table apart: the field words of their files
// (whether a row keeps a time beside its points among them) and where a new
// row goes. Everything else (reset, load, enter, save) is one sequence for
// both.

#include <cstdint>

#include "scores/layouts.h"
#include "scores/ranking.h"
#include "scores/score_table.h"

namespace scores {

struct TableKind {
  TableLayout layout;
  // The place for a new row of these points and time; 0 where it stays out.
  int (*place)(const ScoreTable& table, std::int32_t points, std::int32_t time);
};

// Name, score and date, the highest score first.
inline constexpr TableKind kFirstKind{kFirstKindLayout, [](const ScoreTable& table, std::int32_t score, std::int32_t) {
                                        return FirstKindPlace(table, score);
                                      }};

// Name, points, time and date, the fewest points first and the smaller time
// first between equal points; a row with 0 points is a free place.
inline constexpr TableKind kSecondKind{kSecondKindLayout, SecondKindPlace};

}  // namespace scores
