#pragma once

#include <string>

// The first kind of table: name, score and date, the highest score first.
// Every operation works on the file that TablePath() names and on Run.Scores.

namespace scores {

void ResetTable1();
void CheckTable1();  // writes an empty table only where no file exists
void LoadTable1();   // creates a missing file first
void SaveTable1();
void EnterScore1(const std::string& name, const std::string& score_text);

}  // namespace scores
