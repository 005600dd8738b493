#pragma once

#include <string_view>
#include <utility>

namespace scores {

// The lines of a text file held in memory. A line runs to a CR (an LF right
// after it is skipped) or to the end; an LF alone is an ordinary character;
// a Ctrl-Z byte is the end of the file; past the end every line reads empty.

// The part of the content that holds its lines: all of it up to the first
// Ctrl-Z.
inline std::string_view FileText(std::string_view content) { return content.substr(0, content.find('\x1A')); }

// Takes the line at the start of the rest of a file's text and moves the rest
// past it. Inline: a load reads a hundred lines.
inline std::string_view TakeLine(std::string_view& rest) {
  const std::size_t cr = rest.find('\r');
  if (cr == std::string_view::npos) return std::exchange(rest, {});
  const std::string_view line(rest.data(), cr);
  const std::size_t skip = cr + 1 < rest.size() && rest[cr + 1] == '\n' ? 2 : 1;
  rest = std::string_view(rest.data() + cr + skip, rest.size() - cr - skip);
  return line;
}

}  // namespace scores
