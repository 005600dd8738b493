/*
 * Keeps the texts that rows view in the table's own list, and makes room for inserted rows.
 */
#include "scores/score_table.h"

#include <algorithm>
#include <utility>

namespace scores {

ScoreTable::ScoreTable(std::string content) {
  texts_.push_front(std::move(content));
  content_ = texts_.front();
}

ScoreTable::ScoreTable(const ScoreTable& other) {
  // The new table's content_ is empty, so Keep copies each non-empty text and no row views the
  // other table.
  for (int place = 1; place <= kPlaces; ++place) SetRead(place, other.at(place));  // copies the texts
}

ScoreTable& ScoreTable::operator=(const ScoreTable& other) {
  if (this != &other) *this = ScoreTable(other);
  return *this;
}

std::string_view ScoreTable::Copy(std::string_view text) { return texts_.emplace_front(text); }

void ScoreTable::InsertAt(int place, const Row& row) {
  const auto at = rows_.begin() + (place - 1);
  // Backward, because the ranges overlap; for place 100 nothing moves.
  std::move_backward(at, rows_.end() - 1, rows_.end());
  Set(place, row);
}

}  // namespace scores
