#include "web/server/head_deadlines.h"

#include "platform/web_platform.h"

namespace scores::web {

HeadDeadlines::HeadDeadlines() : sweeper_([this] { Sweep(); }) {}

HeadDeadlines::~HeadDeadlines() { Stop(); }

void HeadDeadlines::Opened(Connection connection, std::uintptr_t socket) {
  const std::lock_guard lock(mutex_);
  heads_[connection] = {socket, Clock::now() + kHeadTime};
}

void HeadDeadlines::HeadIn(Connection connection) { Expect(connection, kBodyTime); }

void HeadDeadlines::BodyIn(Connection connection) { Expect(connection, std::nullopt); }

void HeadDeadlines::RequestDone(Connection connection) { Expect(connection, kHeadTime); }

void HeadDeadlines::Closed(Connection connection) {
  const std::lock_guard lock(mutex_);
  heads_.erase(connection);
}

void HeadDeadlines::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
}

void HeadDeadlines::Expect(Connection connection, std::optional<Clock::duration> within) {
  const std::lock_guard lock(mutex_);
  const auto found = heads_.find(connection);
  if (found == heads_.end()) return;
  found->second.due.reset();
  if (within) found->second.due = Clock::now() + *within;
}

void HeadDeadlines::Sweep() {
  std::unique_lock lock(mutex_);
  while (!woken_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping_; })) {
    const Clock::time_point now = Clock::now();
    for (auto& [connection, head] : heads_) {
      if (head.due && *head.due < now) {
        platform::ShutDownSocket(head.socket);
        head.due.reset();
      }
    }
  }
}

}  // namespace scores::web
