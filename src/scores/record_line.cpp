#include "scores/record_line.h"

#include "common/number.h"

namespace scores {

std::string Head(std::string_view word, int place) {
  std::string head = "&";
  head += word;
  head += FormatNumber(place);
  head += '=';
  return head;
}

std::string_view ExtractValue(std::string_view head, std::string_view line) {
  const std::size_t found = line.find(head);
  if (found == std::string_view::npos) return {};
  const std::string_view rest = line.substr(found + head.size());
  return rest.substr(0, rest.find('&'));
}

}  // namespace scores
