#include "scores/score_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace scores {
namespace {

// A row never views text that its giver owns: each of these tables outlives
// the text or the table it was made from (the sanitizer build reports any
// read of freed memory).
TEST(ScoreTable, OutlivesWhatItWasMadeFrom) {
  ScoreTable set;
  {
    std::string name(40, 'n');
    set.Set(1, {name, 1, 2, std::string("a date held only here")});
    name.assign(40, 'x');
  }
  EXPECT_EQ(set.at(1), (ScoreEntry{std::string(40, 'n'), 1, 2, "a date held only here"}));

  ScoreTable inserted;
  inserted.InsertAt(1, {std::string("first"), 3, 0, std::string("today")});
  inserted.InsertAt(1, Owned(inserted.at(1)));  // a row of the table itself
  EXPECT_EQ(inserted.at(1), inserted.at(2));
  EXPECT_EQ(inserted.at(2).name, "first");

  // A content short enough to sit inside a string object, with a row that
  // views it, moved out of a table that is then freed; and a copy.
  auto read = std::make_unique<ScoreTable>(std::string("ab"));
  read->SetRead(1, {read->content(), 7, 0, read->content().substr(1)});
  const ScoreTable moved = std::move(*read);
  const ScoreTable copy = moved;
  read.reset();
  EXPECT_EQ(moved.at(1), (ScoreEntry{"ab", 7, 0, "b"}));
  EXPECT_EQ(copy, moved);
}

}  // namespace
}  // namespace scores
