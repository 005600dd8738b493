#pragma once

#include <string>

#include "common/run_context.h"
#include "platform/platform.h"
#include "scores/score_table.h"

// The second kind of table: name, points, time and date, the fewest points
// first and the smaller time first between equal points; a row with 0 points
// is a free place. In the file that the run's TableFileName names.

namespace scores {

void ResetTable2(const RunContext& run);
ScoreTable LoadTable2(const platform::LockedFile& file);
void SaveTable2(const platform::LockedFile& file, const ScoreTable& table);
void EnterScore2(const RunContext& run, const std::string& name, const std::string& points_text,
                 const std::string& time_text);

}  // namespace scores
