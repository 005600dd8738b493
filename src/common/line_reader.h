#pragma once

#include <string_view>
#include <utility>

namespace scores {

// Reads the lines of a text file already held in memory. A line runs to a CR
// (an LF right after it is skipped) or to the end; an LF alone is an ordinary
// character; a Ctrl-Z byte is the end of the file; past the end every line
// reads empty.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : rest_(content.substr(0, content.find('\x1A'))) {}

  bool AtEnd() const { return rest_.empty(); }

  // Inline: a load reads a hundred lines.
  std::string_view Next() {
    const std::size_t cr = rest_.find('\r');
    if (cr == std::string_view::npos) return std::exchange(rest_, {});
    const std::string_view line(rest_.data(), cr);
    const std::size_t skip = cr + 1 < rest_.size() && rest_[cr + 1] == '\n' ? 2 : 1;
    rest_ = std::string_view(rest_.data() + cr + skip, rest_.size() - cr - skip);
    return line;
  }

 private:
  std::string_view rest_;
};

}  // namespace scores
