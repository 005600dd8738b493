#pragma once

// The part of a table file that a load reads: its first hundred lines (a line
// runs to a CR, an LF right after the CR is skipped, a Ctrl-Z byte ends the
// file), taken in parts as the file is read, so that memory stays bounded
// whatever stands at the name. A file no longer than the longest line is
// taken whole; of a longer one, what follows the hundredth line is never
// read.

#include <cstddef>
#include <string>
#include <string_view>

namespace scores {

// The longest line a load holds; a longer one is refused with the
// out-of-memory error, as a longer piece of config.dat is.
inline constexpr std::size_t kLongestLine = 1 << 20;

class TableTextReader {
 public:
  // Takes the next part of the file. False once the lines a load reads are
  // all in, so that no more need be read.
  bool Take(std::string_view part);
  // What a load parses: the lines taken, the last one perhaps unended.
  std::string Finish() { return std::move(text_); }

 private:
  std::string text_;
  std::size_t counted_ = 0;  // where the lines are counted up to
  std::size_t line_start_ = 0;
  int lines_ = 0;
  bool after_cr_ = false;  // the last byte taken ended a line
  bool ended_ = false;
};

}  // namespace scores
