#include "scores/score_table.h"

#include <utility>

namespace scores {

void InsertAt(ScoreTable& table, int place, ScoreEntry row) {
  for (int j = kPlaces - 1; j >= place; --j) table.at(j + 1) = std::move(table.at(j));
  table.at(place) = std::move(row);
}

}  // namespace scores
