#pragma once

#include <string>

// The second kind of table: name, points, time and date, the fewest points
// first and the smaller time first between equal points; a row with 0 points
// is a free place. Every operation works on the file that TablePath() names
// and on Run.Scores.

namespace scores {

void ResetTable2();
void LoadTable2();  // creates a missing file first
void SaveTable2();
void EnterScore2(const std::string& name, const std::string& points_text, const std::string& time_text);

}  // namespace scores
