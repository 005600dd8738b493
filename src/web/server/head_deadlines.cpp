/*
 * Keeps a due time for each open connection, which the request's stages replace or clear and Sweep
 * compares with the clock. One mutex guards the map, and a stage reported for an unknown
 * connection changes nothing.
 */
#include "web/server/head_deadlines.h"

namespace scores::web {

void HeadDeadlines::Opened(Connection connection, std::uintptr_t socket) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  heads_[connection] = {socket, now + kHeadTime, now, false};
}

void HeadDeadlines::LineIn(Connection connection) {
  const std::lock_guard lock(mutex_);
  if (const auto found = heads_.find(connection); found != heads_.end()) found->second.started = true;
}

void HeadDeadlines::HeadIn(Connection connection) { Expect(connection, kBodyTime); }

void HeadDeadlines::BodyIn(Connection connection) { Expect(connection, std::nullopt); }

void HeadDeadlines::RequestDone(Connection connection) {
  // Expect takes the mutex itself, so it must return before the lock below is taken.
  Expect(connection, kHeadTime);
  const std::lock_guard lock(mutex_);
  if (const auto found = heads_.find(connection); found != heads_.end()) {
    found->second.waiting_since = now_();
    found->second.started = false;
  }
}

void HeadDeadlines::Closed(Connection connection) {
  const std::lock_guard lock(mutex_);
  heads_.erase(connection);
}

void HeadDeadlines::Expect(Connection connection, std::optional<Clock::duration> within) {
  const std::lock_guard lock(mutex_);
  const auto found = heads_.find(connection);
  if (found == heads_.end()) return;
  found->second.due.reset();
  if (within) found->second.due = now_() + *within;
}

void HeadDeadlines::Sweep(bool crowded) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  for (auto& [connection, head] : heads_) {
    const bool not_started = crowded && !head.started && head.waiting_since + kCrowdedStartTime < now;
    // Without a due time, as while an answer is being made, even a crowded server cuts nothing.
    if (head.due && (*head.due < now || not_started)) {
      // Called under the mutex, so Closed cannot finish in between; the callback must not call
      // back into this object.
      shut_down_(head.socket);
      head.due.reset();
    }
  }
}

}  // namespace scores::web
