#pragma once

// The field words of each kind of table, in the order they are written: the
// one definition that the program, its tests and its fuzzers use.

#include <span>
#include <string_view>

namespace scores {

// Which field of a row a record-line pair holds.
enum class Field { kName, kPoints, kTime, kDate };

struct FieldWord {
  std::string_view word;
  Field field;
};

// A kind of table is the list of its field words; both kinds share
// everything else about their files.
using TableLayout = std::span<const FieldWord>;

// What a layout holds at most, so that a row's heads are put together and
// compared in a few machine words.
inline constexpr std::size_t kMostFields = 8;
inline constexpr std::size_t kLongestFieldWord = 7;

constexpr bool WithinLimits(TableLayout layout) {
  if (layout.size() > kMostFields) return false;
  for (const FieldWord& f : layout) {
    if (f.word.size() > kLongestFieldWord) return false;
  }
  return true;
}

// Whether the layout has a field of that kind.
constexpr bool HasField(TableLayout layout, Field field) {
  for (const FieldWord& f : layout) {
    if (f.field == field) return true;
  }
  return false;
}

// Name, score and date: &n7=Anna&p7=120&d7=14.12.2001
inline constexpr FieldWord kFirstKindLayout[] = {{"n", Field::kName}, {"p", Field::kPoints}, {"d", Field::kDate}};

// Name, points, time and date: &name7=Anna&punkte7=12&zeit7=95&datum7=14.12.2001
inline constexpr FieldWord kSecondKindLayout[] = {
    {"name", Field::kName}, {"punkte", Field::kPoints}, {"zeit", Field::kTime}, {"datum", Field::kDate}};

static_assert(WithinLimits(kFirstKindLayout) && WithinLimits(kSecondKindLayout));

}  // namespace scores
