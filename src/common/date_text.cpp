#include "common/date_text.h"

#include "common/error.h"

namespace scores {

std::string DateText(const char* format, const std::tm& when) {
  // strftime gives 0 both for a text that does not fit and for an empty one:
  // a marker in front tells them apart.
  const std::string marked = std::string("\x01") + format;
  for (std::size_t size = 128;; size *= 2) {
    std::string text(size, '\0');
    const std::size_t length = std::strftime(text.data(), text.size(), marked.c_str(), &when);
    if (length > 0) return text.substr(1, length - 1);
    if (size > kLongestDate) throw OutOfMemoryError();
  }
}

}  // namespace scores
