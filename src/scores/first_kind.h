#pragma once

#include <string>

#include "common/run_context.h"
#include "platform/platform.h"
#include "scores/score_table.h"

// The first kind of table: name, score and date, the highest score first, in
// the file that the run's TableFileName names in its working folder.

namespace scores {

void ResetTable1(const RunContext& run);
void CheckTable1(const RunContext& run);  // writes an empty table only where no file exists
ScoreTable LoadTable1(const platform::LockedFile& file);
void SaveTable1(const platform::LockedFile& file, const ScoreTable& table);
void EnterScore1(const RunContext& run, const std::string& name, const std::string& score_text);

}  // namespace scores
