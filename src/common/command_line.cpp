/*
 * Walks one index forward through the text, gathering each token from plain characters and quoted
 * stretches; the explicit instantiations at the end provide the char and wchar_t forms to callers.
 */
#include "common/command_line.h"

namespace scores {
namespace {

template <class Char>
bool IsSeparator(Char c) {
  const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
  return unit >= 1 && unit <= 32;
}

}  // namespace

template <class Char>
std::vector<std::basic_string<Char>> SplitCommandLine(std::basic_string_view<Char> text) {
  using View = std::basic_string_view<Char>;
  constexpr Char kQuote = '"';
  constexpr Char kPair[] = {'"', '"'};
  // The first NUL ends the text; without one, find gives npos and substr keeps everything.
  text = text.substr(0, text.find(Char(0)));
  std::vector<std::basic_string<Char>> tokens;
  std::size_t i = 0;
  for (;;) {
    for (;;) {
      while (i < text.size() && IsSeparator(text[i])) ++i;
      // With i at the end, substr gives an empty view rather than throwing, so the loop stops.
      if (text.substr(i, 2) != View(kPair, 2)) break;
      i += 2;
    }
    if (i == text.size()) return tokens;
    std::basic_string<Char> token;
    while (i < text.size() && !IsSeparator(text[i])) {
      if (text[i] == kQuote) {
        const std::size_t close = text.find(kQuote, i + 1);
        // A lone quote at the end appends nothing: s " yields s and an empty token.
        const std::size_t end = close == View::npos ? text.size() : close;
        token.append(text.substr(i + 1, end - i - 1));
        i = close == View::npos ? end : close + 1;
      } else {
        token += text[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
}

template std::vector<std::string> SplitCommandLine<char>(std::string_view);
template std::vector<std::wstring> SplitCommandLine<wchar_t>(std::wstring_view);

}  // namespace scores
