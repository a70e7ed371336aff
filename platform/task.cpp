/*
 * Runs coroutine tasks across frames, with one TaskRoot for each started task. Starting a task
 * runs it at once; a wait stores the suspended coroutine and the clock's counts in the root, and
 * control returns to the scheduler. The frame and physics passes compare these with the clock and
 * resume what is due, unless a stop condition holds. Stopping a task sets a flag, and Sweep later
 * destroys the frames of flagged and finished tasks.
 */
#include "platform/task.h"

#include <cassert>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/clock.h"

namespace gf {

namespace {
// Waits are given in single precision; a frame is 16 ms, so a microsecond never moves a wait by
// one.
constexpr double kTimeTolerance = 1e-6;

// The handle may be a sub-task's, so the root resumes the innermost coroutine directly, not the
// outermost frame.
void BeginWait(Task::Handle h, WaitKind kind, double until) {
  TaskRoot* root = h.promise().root;
  assert(root && "a frame task waited without being started through its owner");
  const Clock& clock = root->scheduler->clock();
  root->resumePoint = h;
  root->wait = kind;
  root->until = until;
  root->sinceFrame = clock.frameCount;
  root->sinceStep = clock.physicsStepCount;
}
}  // namespace

Task Task::promise_type::get_return_object() noexcept {
  return Task(Handle::from_promise(*this));
}

void Task::promise_type::unhandled_exception() noexcept {
  // Game code does not throw; an exception escaping a frame task is a programming error.
  std::fputs("fatal: exception escaped a frame task\n", stderr);
  std::terminate();
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// The child gets the root before it runs, because its own waits find their bookkeeping there.
// Returning its handle starts it in the parent's place, and its final suspend hands control back
// through the continuation.
std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
  handle_.promise().root = parent.promise().root;
  handle_.promise().continuation = parent;
  return handle_;
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
  // With game time at 10 and a wait of 0.5, the task is due once game time reaches 10.5, less the
  // tolerance.
  BeginWait(h, WaitKind::GameSeconds, h.promise().root->scheduler->clock().gameTime + seconds);
}
void WaitRealSeconds::await_suspend(Task::Handle h) const noexcept {
  BeginWait(h, WaitKind::RealSeconds, h.promise().root->scheduler->clock().realTime + seconds);
}
void NextFrame::await_suspend(Task::Handle h) const noexcept {
  BeginWait(h, WaitKind::Frame, 0);
}
void NextPhysicsStep::await_suspend(Task::Handle h) const noexcept {
  BeginWait(h, WaitKind::PhysicsStep, 0);
}

TaskScheduler::~TaskScheduler() {
  for (auto& root : roots_)
    if (root->frame) root->frame.destroy();
}

void TaskScheduler::Start(uint32_t ownerId, const Behaviour* owner, Task task) {
  auto root = std::make_unique<TaskRoot>();
  root->scheduler = this;
  root->ownerId = ownerId;
  root->behaviour = owner;
  root->frame = task.release();
  if (!root->frame) return;
  root->frame.promise().root = root.get();
  root->resumePoint = root->frame;
  // The root keeps its heap address even if the running task starts others and roots_ reallocates.
  TaskRoot& started = *root;
  roots_.push_back(std::move(root));
  Resume(started);
}

// The condition moves into the promise because an awaited temporary dies with its expression.
bool StopIf::await_suspend(Task::Handle h) noexcept {
  h.promise().stopIf = std::make_unique<StopIf>(std::move(*this));
  return false;
}

void TaskScheduler::ResumeOrStop(TaskRoot& root) {
  // Goes from the innermost coroutine outwards, so a condition set by an awaiting task also covers
  // its sub-task's waits; the first that holds ends the task.
  for (Task::Handle h = root.resumePoint; h; h = h.promise().continuation) {
    const StopIf* condition = h.promise().stopIf.get();
    if (!condition || !condition->stop()) continue;
    root.killed = true;  // first: whatever onStop does, the task is not resumed again
    if (condition->onStop) condition->onStop();
    return;
  }
  Resume(root);
}

void TaskScheduler::Resume(TaskRoot& root) {
  root.wait = WaitKind::None;
  root.running = true;
  root.resumePoint.resume();
  root.running = false;
}

// Marking leaves the frames alive, so a task may stop itself: it runs on to its next wait and is
// not resumed after that.
void TaskScheduler::StopAll(uint32_t ownerId) {
  for (auto& root : roots_)
    if (root->ownerId == ownerId) root->killed = true;
}

void TaskScheduler::StopAll(const Behaviour* owner) {
  for (auto& root : roots_)
    if (root->behaviour == owner) root->killed = true;
}

void TaskScheduler::ResumeFrameWaits() {
  // Tasks started while this runs begin their waits in this frame and are not yet due.
  const size_t count = roots_.size();
  for (size_t i = 0; i < count; ++i) {
    TaskRoot& root = *roots_[i];
    if (root.killed || root.running || root.finished()) continue;
    if (clock_.frameCount <= root.sinceFrame) continue;  // a zero wait still waits for a frame
    bool due = false;
    switch (root.wait) {
      case WaitKind::Frame:
        due = true;
        break;
      case WaitKind::GameSeconds:
        due = clock_.gameTime + kTimeTolerance >= root.until;
        break;
      case WaitKind::RealSeconds:
        due = clock_.realTime + kTimeTolerance >= root.until;
        break;
      default:
        break;
    }
    if (due) ResumeOrStop(root);
  }
}

void TaskScheduler::ResumePhysicsWaits() {
  const size_t count = roots_.size();
  for (size_t i = 0; i < count; ++i) {
    TaskRoot& root = *roots_[i];
    if (root.killed || root.running || root.finished()) continue;
    if (root.wait == WaitKind::PhysicsStep && clock_.physicsStepCount > root.sinceStep)
      ResumeOrStop(root);
  }
}

void TaskScheduler::Sweep() {
  std::erase_if(roots_, [](const std::unique_ptr<TaskRoot>& root) {
    // A running coroutine is not suspended, and destroying its frame then would be undefined
    // behaviour.
    if (root->running) return false;
    if (!root->killed && !root->finished()) return false;
    if (root->frame) root->frame.destroy();
    return true;
  });
}

int TaskScheduler::Count(uint32_t ownerId) const {
  int n = 0;
  for (const auto& root : roots_)
    if (!root->killed && !root->finished() && (ownerId == 0 || root->ownerId == ownerId)) ++n;
  return n;
}

}  // namespace gf
