#pragma once

// What one run keeps from its start to its end, in one place: the working
// directory and the table file's name captured at start-up, and the one score
// table and settings table that the commands load, change and save.

#include <string>

#include "scores/score_table.h"
#include "settings/settings_table.h"

namespace scores {

struct RunState {
  std::string WorkDir;        // the current directory as the system reports it
  std::string TableFileName;  // argument 2, unchanged
  ScoreTable Scores;
  SettingsTable Settings;
};

extern RunState Run;

// The score table file: WorkDir joined with TableFileName.
std::string TablePath();

// The settings file: WorkDir joined with "config.dat".
std::string SettingsPath();

}  // namespace scores
