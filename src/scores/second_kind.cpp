#include "scores/second_kind.h"

#include "common/number.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "run_state.h"
#include "scores/table_file.h"

namespace scores {
namespace {

constexpr FieldWord kLayout[] = {
    {"name", Field::kName}, {"punkte", Field::kPoints}, {"zeit", Field::kTime}, {"datum", Field::kDate}};

// Whether a result of the given points and time goes in front of the row.
bool GoesBefore(const ScoreEntry& row, std::int32_t points, std::int32_t time) {
  return row.points == 0 || row.points > points || (row.points == points && row.time >= time);
}

}  // namespace

void ResetTable2() { ResetTable(kLayout, TablePath()); }

void LoadTable2() { LoadTable(kLayout, TablePath(), Run.Scores); }

void SaveTable2() { SaveTable(kLayout, TablePath(), Run.Scores); }

void EnterScore2(const std::string& name, const std::string& points_text, const std::string& time_text) {
  RequireStorable(name);
  LoadTable2();
  const std::int32_t points = ParseNumber(points_text);
  const std::int32_t time = ParseNumber(time_text);
  // Place 100 is never tested: a result that would rank only 100th stays out.
  for (int place = 1; place < kPlaces; ++place) {
    if (GoesBefore(Run.Scores.at(place), points, time)) {
      InsertAt(Run.Scores, place, {.name = name, .points = points, .time = time, .date = platform::TodayText()});
      SaveTable2();
      return;
    }
  }
}

}  // namespace scores
