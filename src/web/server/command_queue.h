#pragma once

// The movie's commands, carried out one at a time in the order they came,
// on a thread of their own: a command may wait seconds for a table's lock,
// and the threads that serve files must not wait with it.
//
// What bounds it: each job is the command of one connection, which waits
// suspended until its job is run or refused and posts nothing meanwhile, so
// the queue never holds more jobs than the server holds connections (its
// connection limit, 64, in http_server.cpp), each with one request body of
// at most LongestBody (request_rules.h) bytes.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace scores::web {

class CommandQueue {
 public:
  struct Job {
    std::function<void()> run;     // carries the command out and hands its answer on
    std::function<void()> refuse;  // hands on that it was not carried out
  };

  CommandQueue();
  ~CommandQueue();  // stops first
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Queues the job behind the others; once the queue has stopped, refuses it
  // at once instead.
  void Post(Job job);
  // Takes no more: the job under way finishes, every queued one is refused.
  // Returns once the thread has ended.
  void Stop();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once the rest is made
};

}  // namespace scores::web
