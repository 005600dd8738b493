#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "scores/layouts.h"
#include "scores/score_table.h"

namespace scores {

// The file of a table: 100 record lines and the closing line "&ok=1", each
// with CR LF.
std::string FormatTable(TableLayout layout, const ScoreTable& table);

// Fills the fields the layout names from the first 100 lines of the content.
// A number field that is not a whole number raises the conversion error;
// the fields read before it stay in the table.
void ParseTable(TableLayout layout, std::string_view content, ScoreTable& table);

// The steps of both kinds on the command's file.
void ResetTable(TableLayout layout, const platform::LockedFile& file);
ScoreTable LoadTable(TableLayout layout, const platform::LockedFile& file);
void SaveTable(TableLayout layout, const platform::LockedFile& file, const ScoreTable& table);

}  // namespace scores
