/*
 * Resets, checks, loads and saves tables of the first kind by passing kFirstKind to the functions
 * that both kinds can share. Entering a score uses one LockedFile from the existence test to the
 * save, so the place is worked out from the same table that is written back.
 */
#include "scores/first_kind.h"

#include "common/number.h"
#include "common/storable_text.h"
#include "scores/ranking.h"
#include "scores/table_file.h"

namespace scores {

void ResetTable1(const RunContext& run) {
  ResetTable(kFirstKind, platform::LockedFile(run.WorkFolder, run.TableFileName));
}

void CheckTable1(const RunContext& run) {
  const platform::LockedFile file(run.WorkFolder, run.TableFileName);
  if (!file.Exists()) ResetTable(kFirstKind, file);
}

ScoreTable LoadTable1(const platform::LockedFile& file) { return LoadTable(kFirstKind, file); }

void SaveTable1(const platform::LockedFile& file, const ScoreTable& table) { SaveTable(kFirstKind, file, table); }

void EnterScore1(const RunContext& run, const std::string& name, const std::string& score_text) {
  RequireStorable(name);  // before any file is touched
  const platform::LockedFile file(run.WorkFolder, run.TableFileName);
  if (!file.Exists()) ResetTable(kFirstKind, file);
  ScoreTable table = LoadTable1(file);
  const std::int32_t score = ParseNumber(score_text);
  const int place = FirstKindPlace(table, score);
  // A score below all 100 rows, such as -1 against an empty table, ends here without a save.
  if (place == 0) return;
  table.InsertAt(place, {.name = name, .points = score, .time = 0, .date = platform::TodayText()});
  SaveTable1(file, table);
}

}  // namespace scores
