#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scores {

// The head of a field in a record line: "&", the field word, the place and
// "=" (for example &p7=). Built on the stack, since a save builds hundreds.
class Head {
 public:
  Head(std::string_view word, int place);
  std::string_view text() const { return {text_, size_}; }

 private:
  char text_[32];
  std::size_t size_;
};

// The value behind the first occurrence of the head, up to the next "&" or the
// end of the line; empty when the line lacks the head.
std::string_view ExtractValue(std::string_view head, std::string_view line);

// ExtractValue for the heads of several field words of one place at once, in
// one pass over the line: values[i] gets the value of words[i]'s head.
void ExtractValues(std::string_view line, std::span<const std::string_view> words, int place,
                   std::span<std::string_view> values);

}  // namespace scores
