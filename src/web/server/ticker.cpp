/*
 * Calls tick_ on a thread of its own, first after one full period, until Stop sets the flag and
 * wakes the wait.
 */
#include "web/server/ticker.h"

#include <utility>

namespace scores::web {

Ticker::Ticker(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), thread_([this] { Run(); }) {}

Ticker::~Ticker() { Stop(); }

void Ticker::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_all();
  // A second Stop finds nothing to join; tick_ must not call it, as a thread cannot join itself.
  if (thread_.joinable()) thread_.join();
}

void Ticker::Run() {
  std::unique_lock lock(mutex_);
  while (!woken_.wait_for(lock, period_, [this] { return stopping_; })) {
    // Released during the tick, so that Stop can set the flag meanwhile.
    lock.unlock();
    tick_();
    lock.lock();
  }
}

}  // namespace scores::web
