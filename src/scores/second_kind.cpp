/*
 * Enters a result into the second kind of table in one pass of create if missing, load, rank,
 * insert and save, all through a single LockedFile; the other three functions bind kSecondKind to
 * steps that take a kind.
 */
#include "scores/second_kind.h"

#include "common/number.h"
#include "common/storable_text.h"
#include "scores/ranking.h"
#include "scores/table_file.h"

namespace scores {

void ResetTable2(const RunContext& run) {
  ResetTable(kSecondKind, platform::LockedFile(run.WorkFolder, run.TableFileName));
}

ScoreTable LoadTable2(const platform::LockedFile& file) { return LoadTable(kSecondKind, file); }

void SaveTable2(const platform::LockedFile& file, const ScoreTable& table) { SaveTable(kSecondKind, file, table); }

void EnterScore2(const RunContext& run, const std::string& name, const std::string& points_text,
                 const std::string& time_text) {
  RequireStorable(name);  // before any file is touched
  const platform::LockedFile file(run.WorkFolder, run.TableFileName);
  if (!file.Exists()) ResetTable(kSecondKind, file);
  ScoreTable table = LoadTable2(file);
  // Read only after the load, so a text that is no number leaves a newly created table behind.
  const std::int32_t points = ParseNumber(points_text);
  const std::int32_t time = ParseNumber(time_text);
  const int place = SecondKindPlace(table, points, time);
  if (place == 0) return;
  table.InsertAt(place, {.name = name, .points = points, .time = time, .date = platform::TodayText()});
  SaveTable2(file, table);
}

}  // namespace scores
