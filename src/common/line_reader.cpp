/*
 * Cuts the content at the first Ctrl-Z once, on construction; each Next then gives the text up to
 * a CR and moves rest_ past it.
 */
#include "common/line_reader.h"

namespace scores {

namespace {
constexpr char kEndOfFile = '\x1A';
}

LineReader::LineReader(std::string_view content) : rest_(content.substr(0, content.find(kEndOfFile))) {}

std::string_view LineReader::Next() {
  const std::size_t cr = rest_.find('\r');
  const std::string_view line = rest_.substr(0, cr);
  if (cr == std::string_view::npos) {
    rest_ = {};
  } else {
    rest_.remove_prefix(cr + 1);
    if (rest_.starts_with('\n')) rest_.remove_prefix(1);
  }
  return line;
}

}  // namespace scores
