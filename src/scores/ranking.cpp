/*
 * Finds a new row's place by comparing it with the stored rows, without changing the table.
 */
#include "scores/ranking.h"

namespace scores {

int FirstKindPlace(const ScoreTable& table, std::int32_t score) {
  int place = 0;
  for (int i = kPlaces; i >= 1; --i) {
    // Later matches overwrite earlier ones: rows 100, 500, 50 and score 60 give 3.
    if (score >= table.at(i).points) place = i;
  }
  return place;
}

int SecondKindPlace(const ScoreTable& table, std::int32_t points, std::int32_t time) {
  for (int place = 1; place < kPlaces; ++place) {
    const ScoreEntry& row = table.at(place);
    if (row.points == 0 || row.points > points || (row.points == points && row.time >= time)) return place;
  }
  return 0;
}

}  // namespace scores
