// Frame tasks: C++20 coroutines that run over several frames.
//
// A task is started through its owner (`Behaviour::StartTask`) and runs at once up to its first
// wait. Every wait names its clock: seconds of scaled game time, seconds of real time, the next
// frame, or the next physics step. A task never outlives its owner: deactivating or despawning
// the owning object, or the owner stopping its tasks, ends it (its frame is destroyed at the next
// safe point, so a task may deactivate its own object). A task may `co_await` another `Task`,
// which runs as part of it and is ended with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/coroutine.h"

namespace gf {

class Behaviour;
struct Clock;
struct TaskRoot;
class TaskScheduler;

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskRoot* root = nullptr;              // the started task this frame belongs to
    std::coroutine_handle<> continuation;  // the awaiting task, when run as a sub-task

    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Resumer {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Resumer{};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Awaiting a task runs it as a sub-task of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle release() noexcept {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

enum class WaitKind { None, Frame, PhysicsStep, GameSeconds, RealSeconds };

// The bookkeeping of one started task.
struct TaskRoot {
  const TaskScheduler* scheduler = nullptr;
  uint32_t ownerId = 0;
  const Behaviour* behaviour = nullptr;
  Task::Handle frame;                   // the outermost coroutine, owned here
  std::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
  WaitKind wait = WaitKind::None;
  double until = 0;         // for timed waits
  uint64_t sinceFrame = 0;  // frame count when the wait began
  uint64_t sinceStep = 0;   // physics step count when the wait began
  bool killed = false;
  bool running = false;

  bool finished() const { return !frame || frame.done(); }
};

// Awaitables. Use them as `co_await gf::WaitSeconds(0.5f);`.
struct WaitSeconds {  // scaled game time; a time scale of 0 holds it
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitRealSeconds {  // unscaled real time
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Runs the started tasks of a scene. Owned by the scene.
class TaskScheduler {
 public:
  explicit TaskScheduler(const Clock& clock) : clock_(clock) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts a task owned by `owner` and runs it up to its first wait.
  void Start(uint32_t ownerId, const Behaviour* owner, Task task);
  // Ends every task of an object, or of one behaviour of it.
  void StopAll(uint32_t ownerId);
  void StopAll(const Behaviour* owner);
  // Resumes the tasks whose wait is over, for the frame phase or the physics phase.
  void ResumeFrameWaits();
  void ResumePhysicsWaits();
  // Destroys the frames of finished and ended tasks.
  void Sweep();
  // Number of running tasks owned by `ownerId` (0 = all).
  int Count(uint32_t ownerId = 0) const;

  const Clock& clock() const { return clock_; }

 private:
  void Resume(TaskRoot& root);
  const Clock& clock_;
  std::vector<std::unique_ptr<TaskRoot>> roots_;
};

}  // namespace gf
