#pragma once

#include <string>
#include <string_view>

#include "scores/layouts.h"
#include "scores/score_table.h"

namespace scores {

// The file of a table: 100 record lines and the closing line "&ok=1", each
// with CR LF.
std::string FormatTable(TableLayout layout, const ScoreTable& table);

// The table of the fields the layout names in the first 100 lines of the
// content, which the table keeps. A number field that is not a whole number
// raises the conversion error.
ScoreTable ParseTable(TableLayout layout, std::string content);

// What ParseTable gives, table or error, found by the general field search in
// every line instead of taking the lines this program writes the quick way:
// the rule that the quick way keeps, for the tests that hold the two to it.
ScoreTable ParseTableBySearch(TableLayout layout, std::string content);

}  // namespace scores
