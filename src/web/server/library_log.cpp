/*
 * Lets a message of the HTTP library through at most once per kind and interval: clients going
 * away are dropped first, then the format is looked up under the mutex, and a line that is due
 * goes to write_.
 */
#include "web/server/library_log.h"

#include <array>

#include "common/error.h"

namespace scores::web {

bool ClientWentAway(std::string_view format) {
  // libmicrohttpd's words (0.9.75) where the peer closed, reset or went
  // silent while a request came or its answer went out.
  static constexpr std::array<std::string_view, 4> kGone = {
      "Socket has been disconnected",
      "Connection socket is closed",
      "Connection was closed by remote side",
      "Failed to send",
  };
  // Compared by prefix, so the longer "Connection was closed by remote side with incomplete
  // request." matches too.
  for (const std::string_view gone : kGone) {
    if (format.starts_with(gone)) return true;
  }
  return false;
}

void LibraryLog::Message(std::string_view format, std::string_view text) {
  if (ClientWentAway(format)) return;
  while (text.ends_with('\n')) text.remove_suffix(1);
  std::string line;
  {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    auto found = kinds_.find(format);
    if (found == kinds_.end()) {
      found = kinds_.emplace(std::string(format), Kind{now, 0}).first;
    } else if (now - found->second.written < kLogInterval) {
      // The time of the last line stays as it was, so a steady flood still gives one line each
      // interval.
      ++found->second.left_out;
      return;
    }
    line = "scores-web: the HTTP library says: " + OneLine(text);
    if (found->second.left_out != 0) {
      line += " (" + std::to_string(found->second.left_out) + " more like it left out since the last one written)";
    }
    found->second = Kind{now, 0};
  }
  // Written after the mutex is released, so a slow write holds up no other thread's message.
  write_(line);
}

}  // namespace scores::web
