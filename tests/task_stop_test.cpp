// Stop conditions of frame tasks: a task that says once when it has become pointless is ended as
// one of its waits is over, never between two waits, and never resumed again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

enum class Wait { Frame, GameSeconds, RealSeconds, PhysicsStep };

class Steps : public gf::Behaviour {
 public:
  std::vector<std::string> log;
  bool stop = false;
  bool stopInner = false;
  int stopped = 0;  // how often an onStop has run

  gf::Task AroundWait(Wait wait) {
    co_await gf::StopIf{[this] { return stop; }, [this] { ++stopped; }};
    log.push_back("before");
    switch (wait) {
      case Wait::Frame:
        co_await gf::NextFrame{};
        break;
      case Wait::GameSeconds:
        co_await gf::WaitSeconds{0.5f};
        break;
      case Wait::RealSeconds:
        co_await gf::WaitRealSeconds{0.5f};
        break;
      case Wait::PhysicsStep:
        co_await gf::NextPhysicsStep{};
        break;
    }
    log.push_back("after");
  }

  // The outer task's condition covers the inner one's wait.
  gf::Task Outer() {
    co_await gf::StopIf{[this] { return stop; }, [this] { ++stopped; }};
    co_await WaitingInner();
    log.push_back("outer");
  }
  gf::Task WaitingInner() {
    co_await gf::WaitSeconds{0.1f};
    log.push_back("inner");
  }

  // The inner task's condition ends with it.
  gf::Task OuterAfterStoppingInner() {
    co_await StoppingInner();
    co_await gf::WaitSeconds{0.1f};
    log.push_back("outer");
  }
  gf::Task StoppingInner() {
    co_await gf::StopIf{[this] { return stopInner; }, [this] { ++stopped; }};
    co_await gf::NextFrame{};
    log.push_back("inner");
  }

  // The second condition replaces the first, its action too.
  gf::Task Replaced(int* firstStopped) {
    co_await gf::StopIf{[this] { return stopInner; }, [firstStopped] { ++*firstStopped; }};
    co_await gf::StopIf{[this] { return stop; }, [this] { ++stopped; }};
    for (;;) {
      co_await gf::NextFrame{};
      log.push_back("frame");
    }
  }
};

class TaskStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scene().FinishLoading();
    owner = engine.scene().CreateObject("owner");
    steps = owner->AddComponent<Steps>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  int Running() { return engine.scene().tasks().Count(owner->id()); }

  gf::Engine engine;
  gf::GameObject* owner = nullptr;
  Steps* steps = nullptr;
};

TEST_F(TaskStopTest, TheTaskEndsAsAWaitIsOverWhileItsConditionHolds) {
  const std::vector<std::string> ended = {"before"};
  const std::vector<std::string> wentOn = {"before", "after"};
  const struct {
    const char* what;
    Wait wait;
    int raiseAt;  // frame at which the condition starts to hold (0: before the start), -1 never
    int lowerAt;  // frame at which it no longer holds, -1 never
    bool ends;
  } cases[] = {
      {"held from the start, the next frame", Wait::Frame, 0, -1, true},
      {"raised during a wait of game time", Wait::GameSeconds, 10, -1, true},
      {"raised during a wait of real time", Wait::RealSeconds, 10, -1, true},
      {"held from the start, the next physics step", Wait::PhysicsStep, 0, -1, true},
      {"raised and lowered before the wait is over", Wait::GameSeconds, 10, 20, false},
      {"never raised", Wait::GameSeconds, -1, -1, false},
  };
  for (const auto& c : cases) {
    steps->log.clear();
    steps->stopped = 0;
    steps->stop = c.raiseAt == 0;
    steps->StartTask(steps->AroundWait(c.wait));
    EXPECT_EQ(steps->log, ended) << c.what << ": the steps up to the first wait run in full";
    for (int frame = 1; frame <= 40; ++frame) {
      if (frame == c.raiseAt) steps->stop = true;
      if (frame == c.lowerAt) steps->stop = false;
      Frames(1);
    }
    EXPECT_EQ(steps->log, c.ends ? ended : wentOn) << c.what;
    EXPECT_EQ(steps->stopped, c.ends ? 1 : 0) << c.what << ": onStop runs once, as it ends";
    EXPECT_EQ(Running(), 0) << c.what;
  }
}

TEST_F(TaskStopTest, AConditionCoversTheTasksItsCoroutineAwaitsAndEndsWithIt) {
  steps->StartTask(steps->Outer());
  steps->stop = true;
  Frames(20);
  EXPECT_TRUE(steps->log.empty()) << "neither the awaited task nor its caller goes on";
  EXPECT_EQ(steps->stopped, 1);

  steps->log.clear();
  steps->stopped = 0;
  steps->StartTask(steps->OuterAfterStoppingInner());
  Frames(2);  // the inner task has returned, its condition with it
  steps->stopInner = true;
  Frames(20);
  EXPECT_EQ(steps->log, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_EQ(steps->stopped, 0);
}

TEST_F(TaskStopTest, AwaitingAnotherConditionReplacesTheFirstAndItsAction) {
  int firstStopped = 0;
  steps->StartTask(steps->Replaced(&firstStopped));
  steps->stopInner = true;  // the first condition: replaced, it stops nothing
  Frames(3);
  EXPECT_EQ(steps->log.size(), 3u);
  steps->stop = true;
  Frames(3);
  EXPECT_EQ(steps->log.size(), 3u);
  EXPECT_EQ(steps->stopped, 1);
  EXPECT_EQ(firstStopped, 0);
  EXPECT_EQ(Running(), 0);
}

}  // namespace
