#include "web/server/command_queue.h"

#include <utility>

namespace scores::web {

CommandQueue::CommandQueue() : worker_([this] { Work(); }) {}

CommandQueue::~CommandQueue() { Stop(); }

void CommandQueue::Post(Job job) {
  {
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(std::move(job));
      posted_.notify_one();
      return;
    }
  }
  job.refuse();
}

void CommandQueue::Stop() {
  std::deque<Job> refused;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    refused.swap(jobs_);
  }
  posted_.notify_one();
  for (Job& job : refused) job.refuse();
  if (worker_.joinable()) worker_.join();
}

void CommandQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing was queued before
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.run();
  }
}

}  // namespace scores::web
