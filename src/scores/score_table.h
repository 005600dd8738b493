#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <string>
#include <string_view>

namespace scores {

// One row of a score table as the table holds it. The first kind keeps its
// score in points and never uses time. Name and date are views of text that
// the table keeps.
struct ScoreEntry {
  std::string_view name;
  std::int32_t points = 0;
  std::int32_t time = 0;
  std::string_view date;

  bool operator==(const ScoreEntry&) const = default;
};

// A row given to a table from outside: it owns its texts, so that a row made
// from a temporary text cannot outlive that text.
struct Row {
  std::string name;
  std::int32_t points = 0;
  std::int32_t time = 0;
  std::string date;
};

// A row of a table as one that owns its texts.
inline Row Owned(const ScoreEntry& row) { return {std::string(row.name), row.points, row.time, std::string(row.date)}; }

inline constexpr int kPlaces = 100;

// The 100 places of a table; place 1 is the best.
//
// A table read from a file keeps the file's content, and its rows view their
// names and dates in it: a load copies no text. A row given from outside is
// copied into the table, so a row never views text that the caller owns.
class ScoreTable {
 public:
  ScoreTable() = default;
  // An empty table that keeps the content of a file, for rows read from it.
  explicit ScoreTable(std::string content);

  ScoreTable(const ScoreTable& other);
  ScoreTable& operator=(const ScoreTable& other);
  ScoreTable(ScoreTable&&) = default;  // the kept texts do not move
  ScoreTable& operator=(ScoreTable&&) = default;

  const ScoreEntry& at(int place) const { return rows_[static_cast<std::size_t>(place - 1)]; }

  // The content given to the constructor.
  std::string_view content() const { return content_; }

  // Sets the row at the place (1 to 100); its texts are copied in.
  void Set(int place, const Row& row) { SetRead(place, {row.name, row.points, row.time, row.date}); }

  // Sets a row read from the content: its texts view the content (any text
  // that does not is copied). Inline: a load sets all 100.
  void SetRead(int place, const ScoreEntry& row) {
    rows_[static_cast<std::size_t>(place - 1)] = {
        .name = Keep(row.name), .points = row.points, .time = row.time, .date = Keep(row.date)};
  }

  // Sets a row whose texts are views of the content, as a load reads them
  // (Keep need not look). Inline: a load sets all 100.
  void SetViewing(int place, const ScoreEntry& row) {
    assert(row.name.empty() || Holds(row.name));
    assert(row.date.empty() || Holds(row.date));
    rows_[static_cast<std::size_t>(place - 1)] = row;
  }

  // Puts the row at the place, moving that place and all below it one place
  // down; the row at place 100 falls off.
  void InsertAt(int place, const Row& row);

  bool operator==(const ScoreTable& other) const { return rows_ == other.rows_; }

 private:
  // The text as a view of text the table keeps: itself where it lies in the
  // content, else a copy.
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    return Holds(text) ? text : Copy(text);
  }
  bool Holds(std::string_view text) const {
    // std::less orders pointers into different objects too.
    const std::less<const char*> before;
    return !before(text.data(), content_.data()) &&
           !before(content_.data() + content_.size(), text.data() + text.size());
  }
  std::string_view Copy(std::string_view text);

  std::array<ScoreEntry, kPlaces> rows_;
  // The texts that rows view: the file's content and every text copied in.
  // A list, so that no text moves while a row views it, not even when the
  // table itself is moved.
  std::forward_list<std::string> texts_;
  std::string_view content_;
};

}  // namespace scores
