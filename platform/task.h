// Frame tasks: C++20 coroutines that run over several frames.
//
// A task is started through its owner (`Behaviour::StartTask`) and runs at once up to its first
// wait. Every wait names its clock: seconds of scaled game time, seconds of real time, the next
// frame, or the next physics step. A task never outlives its owner: deactivating or despawning
// the owning object, or the owner stopping its tasks, ends it (its frame is destroyed at the next
// safe point, so a task may deactivate its own object). A task may `co_await` another `Task`,
// which runs as part of it and is ended with it. A task that becomes pointless once something
// has happened (a newer one has taken over, say) says so once with `StopIf`, instead of asking
// after every wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/coroutine.h"

namespace gf {

class Behaviour;
struct Clock;
struct StopIf;
struct TaskRoot;
class TaskScheduler;

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskRoot* root = nullptr;  // the started task this frame belongs to
    // The awaiting task, when run as a sub-task.
    std::coroutine_handle<promise_type> continuation;
    // Set by `StopIf`: asked whenever a wait of this coroutine, or of one it awaits, is over.
    // Held apart, as few tasks set one.
    std::unique_ptr<StopIf> stopIf;

    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Resumer {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          if (auto next = h.promise().continuation) return next;
          return std::noop_coroutine();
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
  Task::Handle frame;        // the outermost coroutine, owned here
  Task::Handle resumePoint;  // the innermost suspended coroutine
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

// Sets a stop condition on the awaiting coroutine, and goes on at once. From then on, whenever
// one of its waits is over (or a wait of a task it awaits), `stop` is asked first; when it holds,
// `onStop` runs and the whole task is ended there instead of going on, as if its owner had
// stopped it. What a task does between two waits is never cut short, and a condition that held
// during a wait but no longer does as it ends stops nothing. Awaiting another replaces it; it is
// lifted when the coroutine that awaited it returns.
//   co_await gf::StopIf{[this, run] { return run != run_; }};
struct StopIf {
  std::function<bool()> stop;
  std::function<void()> onStop = {};
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Task::Handle h) noexcept;  // false: no pause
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
  // Resumes a task whose wait is over, or ends it there when its stop condition holds.
  void ResumeOrStop(TaskRoot& root);
  const Clock& clock_;
  std::vector<std::unique_ptr<TaskRoot>> roots_;
};

}  // namespace gf
