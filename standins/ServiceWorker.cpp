#include "standins/ServiceWorker.h"

#include <utility>

#ifdef __EMSCRIPTEN__

// A page has no threads: each job runs as it is asked for, in order, and so is done before the
// frame goes on, as the desktop's frame waits for it.
ServiceWorker::ServiceWorker() = default;
ServiceWorker::~ServiceWorker() = default;
void ServiceWorker::Run(std::function<void()> job) {
  job();
}
void ServiceWorker::NoteLockWait() {}
void ServiceWorker::WaitUntilIdleOrLocked() {}

#else

ServiceWorker::ServiceWorker() : thread_([this] { Loop(); }) {}

ServiceWorker::~ServiceWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ServiceWorker::Run(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ServiceWorker::NoteLockWait() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lockWait_ = true;
  }
  progress_.notify_all();
}

void ServiceWorker::WaitUntilIdleOrLocked() {
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [this] { return lockWait_ || (queue_.empty() && !busy_); });
}

void ServiceWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left to do
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lockWait_ = false;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    busy_ = false;
    lockWait_ = false;
    progress_.notify_all();
  }
}

#endif
