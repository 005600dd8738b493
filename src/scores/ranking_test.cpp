/*
 * Checks both ranking functions against lists of cases, each a stored table, a new result and the
 * place expected. With fills the first places and leaves the rest empty, while Full occupies all
 * 100, so that the searches also run to their ends. Neither helper sorts, which lets a case hold
 * an unsorted table or a 0 between other rows.
 */
#include "scores/ranking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace scores {
namespace {

struct Row {
  std::int32_t points;
  // Left at 0 by first-kind cases, which give points alone, as in {300}.
  std::int32_t time = 0;
};

// A table whose first places hold these rows, the rest empty (0 points).
ScoreTable With(const std::vector<Row>& rows) {
  ScoreTable table;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Index 0 becomes place 1. Set does not check the place, so rows may hold at most kPlaces
    // entries.
    table.Set(static_cast<int>(i) + 1, {"r" + std::to_string(i + 1), rows[i].points, rows[i].time, "d"});
  }
  return table;
}

// Points and time are both from + step * i: Full(1000, -1) runs from 1000 at place 1 to 901 at
// place 100. The last value must still fit: INT32_MIN + 100 with step -1 ends at INT32_MIN + 1.
ScoreTable Full(std::int32_t from, std::int32_t step) {
  std::vector<Row> rows;
  for (int i = 0; i < kPlaces; ++i) rows.push_back({from + step * i, from + step * i});
  return With(rows);
}

TEST(FirstKindPlace, TheSmallestPlaceWhoseScoreTheNewOneEqualsOrBeats) {
  struct Case {
    const char* name;
    ScoreTable table;
    std::int32_t score;
    int place;
  };
  const Case cases[] = {
      {"an empty table", ScoreTable(), 0, 1},
      {"a negative score beats no empty row", ScoreTable(), -1, 0},
      {"ahead of an equal score", With({{300}, {200}, {100}}), 100, 3},
      {"between two scores", With({{300}, {200}, {100}}), 250, 2},
      {"ahead of the empty rows", With({{300}, {200}, {100}}), 50, 4},
      {"below all 100 rows", Full(1000, -1), 900, 0},
      {"equal to the last row", Full(1000, -1), 901, 100},
      {"an unsorted table: the smallest place that qualifies", With({{100}, {500}, {50}}), 60, 3},
      {"an unsorted table, beaten first", With({{100}, {500}, {50}}), 100, 1},
      {"the largest score", With({{INT32_MAX}}), INT32_MAX, 1},
      {"the smallest score", Full(INT32_MIN + 100, -1), INT32_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstKindPlace(c.table, c.score), c.place) << c.name;
}

TEST(SecondKindPlace, FewestPointsFirstAndAFreePlaceTakesEveryResult) {
  struct Case {
    const char* name;
    ScoreTable table;
    std::int32_t points;
    std::int32_t time;
    int place;
  };
  // In Full(1, 1), 99 points with time 0 pass place 98, which holds fewer points, and stop at
  // place 99, whose time of 99 is greater.
  const Case cases[] = {
      {"an empty table", ScoreTable(), 7, 7, 1},
      {"after fewer points", With({{5, 5}, {8, 8}}), 10, 10, 3},
      {"between", With({{5, 5}, {8, 8}}), 6, 6, 2},
      {"0 points goes ahead of 5", With({{5, 5}}), 0, 0, 1},
      {"a stored 0 takes everything in front of it", With({{3, 3}, {0, 0}, {5, 5}, {8, 8}}), 6, 6, 2},
      {"a stored 0 at place 1", With({{0, 0}, {5, 5}}), 100, 100, 1},
      {"equal points, the time decides", With({{5, 3}, {5, 9}}), 5, 4, 2},
      {"equal points and time: the newest first", With({{5, 3}, {5, 9}}), 5, 9, 2},
      {"equal points, a greater time goes after", With({{5, 3}, {5, 9}}), 5, 10, 3},
      {"place 100 is never taken", Full(1, 1), 1000, 1000, 0},
      {"not even where the result would rank 100th", Full(1, 1), 100, 100, 0},
      {"ahead of place 99", Full(1, 1), 99, 0, 99},
      {"the largest points", With({{INT32_MAX, INT32_MAX}}), INT32_MAX, INT32_MAX, 1},
      {"negative points", With({{-5, -5}}), INT32_MIN, INT32_MIN, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondKindPlace(c.table, c.points, c.time), c.place) << c.name;
}

}  // namespace
}  // namespace scores
