#pragma once

#include <string_view>

namespace scores {

// Reads the lines of a text file already held in memory. A line runs to a CR
// (an LF right after it is skipped) or to the end; an LF alone is an ordinary
// character; a Ctrl-Z byte is the end of the file; past the end every line
// reads empty.
class LineReader {
 public:
  explicit LineReader(std::string_view content);

  bool AtEnd() const { return rest_.empty(); }
  std::string_view Next();

 private:
  std::string_view rest_;
};

}  // namespace scores
