#pragma once

// The commands on a score table, in the file that the run's TableFileName
// names in its working folder: 1 for the first kind, 2 for the second.

#include <string>

#include "common/run_context.h"

namespace scores {

// Writes a table of 100 empty rows, replacing whatever stands at the name.
void ResetTable1(const RunContext& run);
void ResetTable2(const RunContext& run);

// Writes an empty table only where no file exists; an existing one is not
// even opened.
void CheckTable1(const RunContext& run);

// Enters one row with today's date at its place, creating a missing table
// first. The first kind takes a score; the second kind takes points and a
// time (the command gives both from one argument).
void EnterScore1(const RunContext& run, const std::string& name, const std::string& score_text);
void EnterScore2(const RunContext& run, const std::string& name, const std::string& points_text,
                 const std::string& time_text);

}  // namespace scores
