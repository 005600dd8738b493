#pragma once

// The movie's commands, carried out one at a time on a thread of their own:
// a command may wait seconds for a table's lock, and the threads that serve
// files must not wait with it. Each site (a game of a shelf) has a lane of
// its own: its commands run in the order they came, and the lanes take turns,
// so that a game whose batch file holds thousands of calls does not hold
// another's entry back for their whole run.
//
// What bounds it: each job is the command of one connection, which waits
// suspended until its job is run or refused and posts nothing meanwhile, so
// the queue never holds more jobs than the server holds connections (its
// connection limit, in http_server.cpp), each with one request body of at
// most LongestBody (request_rules.h) bytes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace scores::web {

class CommandQueue {
 public:
  struct Job {
    std::function<void()> run;     // carries the command out and hands its answer on
    std::function<void()> refuse;  // hands on that it was not carried out
  };
  using Lane = std::uint64_t;

  CommandQueue();
  ~CommandQueue();  // stops first
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Queues the job behind the others of its lane; once the queue has
  // stopped, refuses it at once instead.
  void Post(Lane lane, Job job);
  // Takes no more: the job under way finishes, every queued one is refused.
  // Returns once the thread has ended.
  void Stop();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::map<Lane, std::deque<Job>> lanes_;  // only lanes that hold jobs
  std::deque<Lane> turns_;                 // each lane that holds jobs once, in the order of their turns
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once the rest is made
};

}  // namespace scores::web
