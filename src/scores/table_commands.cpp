/*
 * Carries out the table commands: each public function picks a TableKind and hands it to Reset or
 * Enter, which hold the one sequence for both kinds. Enter keeps a single LockedFile from the
 * existence check to the final Replace, so reading and rewriting go through the same object.
 */
#include "scores/table_commands.h"

#include "common/number.h"
#include "common/storable_text.h"
#include "platform/platform.h"
#include "scores/table_file.h"
#include "scores/table_kind.h"
#include "scores/table_text.h"

namespace scores {
namespace {

void Reset(const TableKind& kind, const platform::LockedFile& file) {
  file.Replace(FormatTable(kind.layout, ScoreTable()));
}

// time_text is read only where the kind keeps a time.
void Enter(const TableKind& kind, const RunContext& run, const std::string& name, const std::string& points_text,
           const std::string& time_text) {
  RequireStorable(name);  // before any file is touched
  const platform::LockedFile file(run.WorkFolder, run.TableFileName);
  if (!file.Exists()) Reset(kind, file);
  TableTextReader text;
  // Take gives false after a Ctrl-Z, or at the hundredth line of a text longer than kLongestLine;
  // a shorter text is taken whole.
  file.ReadInParts([&text](std::string_view part) { return text.Take(part); });
  ScoreTable table = ParseTable(kind.layout, text.Finish());
  const std::int32_t points = ParseNumber(points_text);
  // The first kind is entered with an empty time_text, which ParseNumber would refuse, so the
  // layout decides whether it is parsed at all.
  const std::int32_t time = HasField(kind.layout, Field::kTime) ? ParseNumber(time_text) : 0;
  const int place = kind.place(table, points, time);
  // A row that ranks nowhere ends here, before the rewrite.
  if (place == 0) return;
  table.InsertAt(place, {.name = name, .points = points, .time = time, .date = platform::TodayText()});
  file.Replace(FormatTable(kind.layout, table));
}

}  // namespace

void ResetFirstKindTable(const RunContext& run) {
  Reset(kFirstKind, platform::LockedFile(run.WorkFolder, run.TableFileName));
}

void ResetSecondKindTable(const RunContext& run) {
  Reset(kSecondKind, platform::LockedFile(run.WorkFolder, run.TableFileName));
}

void CheckFirstKindTable(const RunContext& run) {
  const platform::LockedFile file(run.WorkFolder, run.TableFileName);
  if (!file.Exists()) Reset(kFirstKind, file);
}

void EnterIntoFirstKindTable(const RunContext& run, const std::string& name, const std::string& score_text) {
  Enter(kFirstKind, run, name, score_text, {});
}

void EnterIntoSecondKindTable(const RunContext& run, const std::string& name, const std::string& points_text,
                              const std::string& time_text) {
  Enter(kSecondKind, run, name, points_text, time_text);
}

}  // namespace scores
