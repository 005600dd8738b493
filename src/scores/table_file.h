#pragma once

#include <span>
#include <string>
#include <string_view>

#include "scores/score_table.h"

namespace scores {

// Which field of a row a record-line pair holds.
enum class Field { kName, kPoints, kTime, kDate };

struct FieldWord {
  std::string_view word;
  Field field;
};

// A kind of table is the list of its field words in the order they are
// written; both kinds share everything else about their files.
using TableLayout = std::span<const FieldWord>;

// The file of a table: 100 record lines and the closing line "&ok=1", each
// with CR LF.
std::string FormatTable(TableLayout layout, const ScoreTable& table);

// Fills the fields the layout names from the first 100 lines of the content.
// A number field that is not a whole number raises the conversion error;
// the fields read before it stay in the table.
void ParseTable(TableLayout layout, std::string_view content, ScoreTable& table);

// The operations of both kinds on a file.
void ResetTable(TableLayout layout, const std::string& path);
void LoadTable(TableLayout layout, const std::string& path, ScoreTable& table);
void SaveTable(TableLayout layout, const std::string& path, const ScoreTable& table);

}  // namespace scores
