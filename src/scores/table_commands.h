#pragma once

// The commands on a score table, in the file that the run's TableFileName
// names in its working folder: 1 for the first kind, 2 for the second.

#include <string>

#include "common/run_context.h"

namespace scores {

// Writes a table of 100 empty rows, replacing whatever stands at the name.
void ResetFirstKindTable(const RunContext& run);
void ResetSecondKindTable(const RunContext& run);

// Writes an empty table only where no file exists; an existing one is not
// even opened.
void CheckFirstKindTable(const RunContext& run);

// Enters one row with today's date at its place, creating a missing table
// first. The first kind takes a score; the second kind takes points and a
// time (the command gives both from one argument).
void EnterIntoFirstKindTable(const RunContext& run, const std::string& name, const std::string& score_text);
void EnterIntoSecondKindTable(const RunContext& run, const std::string& name, const std::string& points_text,
                              const std::string& time_text);

}  // namespace scores
