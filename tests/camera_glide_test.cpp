// The camera's glide between two reference poses, alone in a scene of its own: how long each
// curve takes, where the camera ends, and a newer glide taking the camera from the one that runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraGlide.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kClose = 1e-4f;

// Runs glides as the game's screen changes do: each holds the camera until a newer one begins.
class Mover : public gf::Behaviour {
 public:
  CameraGlide glide;
  float elapsed = 0;
  std::vector<std::string> arrived;

  gf::Task Move(gf::GameObject* camera, gf::GameObject* from, gf::GameObject* to,
                CameraGlide::Curve curve, std::string name) {
    const unsigned move = glide.Begin();
    co_await glide.EndsWhenOvertaken(move);
    co_await CameraGlide::Glide(*camera, *from, *to, -1, -1, curve, elapsed);
    glide.Arrive(move);
    arrived.push_back(name);
  }
};

class CameraGlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scene().FinishLoading();
    camera = Camera("camera", {0, 0, 0}, 45);
    mover = engine.scene().CreateObject("mover")->AddComponent<Mover>();
    Frames(1);  // glides begin inside a frame, with its time step
  }
  gf::GameObject* Camera(const char* name, glm::vec3 position, float fov) {
    gf::GameObject* o = engine.scene().CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<gf::CameraComponent>()->fieldOfView = fov;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  float Fov() const { return camera->GetComponent<gf::CameraComponent>()->fieldOfView; }

  gf::Engine engine;
  gf::GameObject* camera = nullptr;
  Mover* mover = nullptr;
};

TEST_F(CameraGlideTest, EachCurveReachesTheTargetOnTimeAndEndsAFrameLater) {
  const struct {
    CameraGlide::Curve curve;
    double seconds;  // when the progress reaches 1
  } cases[] = {
      {CameraGlide::Curve::Logarithmic, 1.5},
      {CameraGlide::Curve::RootOf2t, 0.5},
      {CameraGlide::Curve::RootOf3t, 1.0 / 3},
  };
  gf::GameObject* from = Camera("from", {0, 2, 10}, 30);
  gf::GameObject* to = Camera("to", {6, 2, 0}, 90);
  to->SetEulerAngles({20, 0, 0});
  for (const auto& c : cases) {
    mover->arrived.clear();
    const int startFrame = static_cast<int>(engine.scene().clock().frameCount);
    mover->StartTask(mover->Move(camera, from, to, c.curve, "to"));
    EXPECT_NEAR(Fov(), 30, kClose) << "the glide poses the camera as it begins";
    int atTarget = -1;  // the frame at which the camera first stood at the target
    float lastFov = Fov();
    while (mover->arrived.empty() && engine.scene().clock().frameCount < 200u + startFrame) {
      Frames(1);
      EXPECT_GE(Fov(), lastFov - kClose) << "the progress only grows";
      lastFov = Fov();
      const bool there = Fov() == 90;  // exactly: posed at the end of the curve
      if (there && atTarget < 0) atTarget = static_cast<int>(engine.scene().clock().frameCount);
    }
    ASSERT_EQ(mover->arrived.size(), 1u);
    const int endFrame = static_cast<int>(engine.scene().clock().frameCount);
    // The glide's time at its pose at the target: a frame's step for every frame since it began.
    const double reached = (atTarget - startFrame) * kFrame;
    EXPECT_GE(reached, c.seconds - 1e-3) << "arrives on its curve's time";
    EXPECT_LE(reached, c.seconds + kFrame + 1e-3) << "... within a frame";
    EXPECT_EQ(endFrame, atTarget + 1) << "the move goes on a frame after the last pose";
    EXPECT_LT(glm::length(camera->position() - to->position()), kClose);
    EXPECT_LT(gf::Angle(camera->rotation(), to->rotation()), 0.01f);
    EXPECT_NEAR(mover->elapsed, reached + kFrame, 1e-3) << "the clock is left at its last value";
    EXPECT_FALSE(mover->glide.BetweenScreens());
  }
}

TEST_F(CameraGlideTest, ANewerGlideTakesTheCameraAndTheOvertakenOneNeverPosesAgain) {
  // The first glide runs off the x = 0 plane, the second stays on it.
  gf::GameObject* home = Camera("home", {0, 4, 8}, 100);
  gf::GameObject* play = Camera("play", {8, 4, 0}, 60);
  gf::GameObject* turret = Camera("turret", {0, 1, 3}, 40);
  mover->StartTask(mover->Move(camera, home, play, CameraGlide::Curve::Logarithmic, "play"));
  Frames(10);
  ASSERT_GT(camera->position().x, kClose) << "the first glide is under way";
  mover->StartTask(mover->Move(camera, home, turret, CameraGlide::Curve::RootOf2t, "turret"));
  for (int i = 0; i < 120; ++i) {
    EXPECT_NEAR(camera->position().x, 0, kClose) << "frame " << i;
    EXPECT_EQ(mover->glide.BetweenScreens(), mover->arrived.empty()) << "frame " << i;
    Frames(1);
  }
  EXPECT_EQ(mover->arrived, std::vector<std::string>{"turret"});
  EXPECT_LT(glm::length(camera->position() - turret->position()), kClose);
  EXPECT_EQ(engine.scene().tasks().Count(mover->gameObject().id()), 0);
}

}  // namespace
