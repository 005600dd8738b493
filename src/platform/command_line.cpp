/*
 * Cuts the text in one forward pass: separators and empty quote pairs are skipped, then a token is
 * gathered up to a separator outside quotes.
 */
#include "platform/command_line.h"

namespace scores {
namespace {

bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> tokens;
  std::size_t i = 0;
  for (;;) {
    // Loops because blanks and pairs may alternate; at the end of the text substr(i, 2) is empty,
    // which ends it.
    for (;;) {
      while (i < text.size() && IsSeparator(text[i])) ++i;
      if (text.substr(i, 2) != "\"\"") break;
      i += 2;
    }
    if (i == text.size()) return tokens;
    std::string token;
    while (i < text.size() && !IsSeparator(text[i])) {
      // In ab"c d"e the quote at 2 closes at 6, so "c d" is appended and the same token goes on at
      // 7 with e.
      if (text[i] == '"') {
        const std::size_t close = text.find('"', i + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        token.append(text.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? end : close + 1;
      } else {
        token += text[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
}

}  // namespace scores
