#include "scores/first_kind.h"

#include "common/number.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "run_state.h"
#include "scores/table_file.h"

namespace scores {
namespace {

constexpr FieldWord kLayout[] = {{"n", Field::kName}, {"p", Field::kPoints}, {"d", Field::kDate}};

}  // namespace

void ResetTable1() { ResetTable(kLayout, TablePath()); }

void CheckTable1() {
  if (!platform::FileExists(TablePath())) ResetTable1();
}

void LoadTable1() { LoadTable(kLayout, TablePath(), Run.Scores); }

void SaveTable1() { SaveTable(kLayout, TablePath(), Run.Scores); }

void EnterScore1(const std::string& name, const std::string& score_text) {
  RequireStorable(name);
  LoadTable1();
  const std::int32_t score = ParseNumber(score_text);
  // The smallest place whose score the new one equals or beats, searched over
  // all places so that an unsorted table still gets a defined place.
  int place = 0;
  for (int i = kPlaces; i >= 1; --i) {
    if (score >= Run.Scores.at(i).points) place = i;
  }
  if (place == 0) return;
  InsertAt(Run.Scores, place, {.name = name, .points = score, .time = 0, .date = platform::TodayText()});
  SaveTable1();
}

}  // namespace scores
