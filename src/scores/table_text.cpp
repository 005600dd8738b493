#include "scores/table_text.h"

#include "common/error.h"
#include "scores/score_table.h"

namespace scores {

bool TableTextReader::Take(std::string_view part) {
  if (ended_) return false;
  if (const std::size_t end = part.find('\x1A'); end != std::string_view::npos) {
    part = part.substr(0, end);
    ended_ = true;
  }
  text_ += part;
  // While the whole text is no longer than the longest line, no line in it is
  // too long, and a load reads its first hundred lines whatever follows them:
  // the lines are counted only once the text outgrows that, which a table of
  // ordinary names never does.
  if (text_.size() <= kLongestLine) return !ended_;
  std::size_t at = counted_;
  for (;;) {
    if (after_cr_ && at < text_.size()) {
      after_cr_ = false;
      if (text_[at] == '\n') line_start_ = ++at;
    }
    const std::size_t cr = text_.find('\r', at);
    const std::size_t line_end = cr == std::string::npos ? text_.size() : cr;
    if (line_end - line_start_ > kLongestLine) throw OutOfMemoryError();
    if (cr == std::string::npos) {
      counted_ = text_.size();
      break;
    }
    if (++lines_ == kPlaces) {
      text_.resize(cr);
      ended_ = true;
      break;
    }
    line_start_ = at = cr + 1;
    after_cr_ = true;
  }
  return !ended_;
}

}  // namespace scores
