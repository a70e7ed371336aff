// The games service's own thread: it runs the service's database work, in the order asked, so
// that no frame waits while another process holds a database.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class ServiceWorker {
 public:
  ServiceWorker();
  // Runs what is still queued (a commit asked for at quit is not lost), then stops.
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Queues `job`; jobs run one at a time, in order, on the worker's thread.
  void Run(std::function<void()> job);
  // Called on the worker's thread by a job that starts waiting for another process's lock.
  void NoteLockWait();
  // Returns once every job queued so far has run, or as soon as the one running waits for
  // another process's lock: then nothing says when it ends, and the frame goes on.
  void WaitUntilIdleOrLocked();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;      // a job was queued, or the worker stops
  std::condition_variable progress_;  // a job ended or began waiting for a lock
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;      // a job is running
  bool lockWait_ = false;  // the running job waits for another process's lock
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above is ready
};
