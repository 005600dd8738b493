/*
 * Runs posted jobs on one worker thread, taking one job from a lane before moving to the next.
 * Post, Stop and Work share the lanes, the turns and the stop flag under mutex_; run and refuse
 * are called with it released, so a slow job does not block Post.
 */
#include "web/server/command_queue.h"

#include <utility>

namespace scores::web {

CommandQueue::CommandQueue() : worker_([this] { Work(); }) {}

CommandQueue::~CommandQueue() { Stop(); }

void CommandQueue::Post(Lane lane, Job job) {
  {
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
      std::deque<Job>& jobs = lanes_[lane];
      // Added with the first job only; a second entry would give the lane two turns a round.
      if (jobs.empty()) turns_.push_back(lane);
      jobs.push_back(std::move(job));
      posted_.notify_one();
      return;
    }
  }
  job.refuse();
}

// Not to be called from a job: the worker cannot join itself.
void CommandQueue::Stop() {
  std::map<Lane, std::deque<Job>> refused;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    refused.swap(lanes_);
    turns_.clear();
  }
  posted_.notify_one();
  for (auto& [lane, jobs] : refused) {
    for (Job& job : jobs) job.refuse();
  }
  if (worker_.joinable()) worker_.join();
}

void CommandQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
      if (turns_.empty()) return;  // stopping, and nothing was queued before
      // With A1, A2, A3 and B1 queued in that order, the jobs run as A1, B1, A2, A3.
      const Lane lane = turns_.front();
      turns_.pop_front();
      std::deque<Job>& jobs = lanes_[lane];
      job = std::move(jobs.front());
      jobs.pop_front();
      if (jobs.empty()) {
        lanes_.erase(lane);
      } else {
        turns_.push_back(lane);  // its next job after every other lane's
      }
    }
    job.run();
  }
}

}  // namespace scores::web
