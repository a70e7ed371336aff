// The aim line: the shot up to the first surface, its rebound, and the turret turned to face it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameManager.h"
#include "platform/colliders.h"
#include "platform/math.h"
#include "platform/render.h"
#include "shooting/Layers.h"
#include "shooting/Tracing.h"
#include "test_game.h"

using nlohmann::json;

namespace {

class AimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<TestGame>();
    aim = GameManager::Instance().tracing;
    aim->isTracingOn = true;
  }
  void Aim(glm::vec3 direction) {
    GameManager::Instance().direction = direction;
    game->Frames(1);
  }
  std::unique_ptr<TestGame> game;
  Tracing* aim = nullptr;
};

TEST_F(AimTest, StraightAimEndsOnTheFarWallAndComesStraightBack) {
  Aim({0, 0, -1});
  const json state = game->State()["aim"];
  EXPECT_TRUE(state["on"]);
  const json& first = state["line1"];
  EXPECT_NEAR(first[0][2].get<double>(), 0, 1e-5);
  const double wallZ = first[1][2].get<double>();
  EXPECT_LT(wallZ, -20);  // the far wall, past the rows of cubes' start
  // Straight back past the turret, where nothing solid stands: the full 200 units.
  EXPECT_NEAR(state["line2"][1][2].get<double>() - wallZ, 200, 1e-3);
  EXPECT_NEAR(state["line2"][1][0].get<double>(), 0, 1e-5);
  EXPECT_NEAR(state["angle"].get<double>(), -180, 1e-3);
  // A turn of -360 degrees: the turret looks where it looked at rest.
  const glm::quat r = aim->shooter->rotation();
  EXPECT_NEAR(std::abs(r.w), 1, 1e-5);
}

TEST_F(AimTest, SlantedAimReboundsOffTheSideWallByTheMirrorRule) {
  const glm::vec3 d = glm::normalize(glm::vec3(-0.95f, 0, -0.31224989f));
  Aim(d);
  const auto& first = aim->laserLineRenderer->positions;
  const auto& second = aim->laserLineRenderer2->positions;
  EXPECT_LT(first[1].x, -3.3f);  // the left side wall's inner face
  const glm::vec3 rebound = glm::normalize(second[1] - second[0]);
  EXPECT_NEAR(rebound.x, -d.x, 1e-4);
  EXPECT_NEAR(rebound.z, d.z, 1e-4);
  EXPECT_LT(aim->angle, 0);
  EXPECT_NEAR(aim->angle, -(180 - glm::degrees(std::acos(0.31224989f))), 1e-2);
  // The turret's barrel (its -z) now points along the aim.
  const glm::vec3 barrel = aim->shooter->rotation() * glm::vec3(0, 0, -1);
  EXPECT_NEAR(glm::dot(barrel, d), 1, 1e-4);
}

// Unwatched, the turret is not turned again while nothing has changed, so each thing it is
// turned from must still turn it by the next frame.
TEST_F(AimTest, UnwatchedTurretFollowsEveryChangeOfTheAimAndItsObjects) {
  aim->linesWatched = false;
  gf::GameObject& base = aim->gameObject();
  gf::Scene& scene = game->engine().scene();
  gf::GameObject* spare = scene.CreateObject("SpareShooter", aim->shooter->parent());
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"the aim", [&] { GameManager::Instance().direction = glm::vec3(0.4f, 0, -0.9f); }},
      {"the aim, back the other way",
       [&] { GameManager::Instance().direction = glm::vec3(-0.7f, 0, -0.7f); }},
      {"the base turns",
       [&] {
         base.SetEulerAngles({0, 20, 0});
       }},
      {"the shooter is turned by another",
       [&] {
         aim->shooter->SetEulerAngles({0, 75, 0});
       }},
      {"the shooter's holder turns",
       [&] {
         aim->shooter->parent()->SetEulerAngles({0, -30, 0});
       }},
      {"another shooter", [&] { aim->shooter = spare; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    game->Frames(1);
    change();
    game->Frames(1);
    const glm::vec3 d = gf::Normalized(GameManager::Instance().direction);
    const float unsigned_ = gf::Angle(d, base.forward());
    const float expected = d.x > 0 ? unsigned_ : -unsigned_;
    EXPECT_NEAR(aim->angle, expected, 1e-3);
    EXPECT_LT(gf::Angle(aim->shooter->rotation(), gf::AngleAxis(expected - 180, {0, 1, 0})), 1e-2f);
  }
}

TEST_F(AimTest, BallsAndLasersNeverInterruptTheLine) {
  Aim({0, 0, -1});
  const glm::vec3 end = aim->laserLineRenderer->positions[1];
  for (const char* layer : {"Ball", "Laser"}) {
    gf::GameObject* blocker = game->engine().scene().CreateObject(layer);
    blocker->layer = Layers::NameToLayer(layer);
    blocker->SetPosition({0, 1, -5});
    blocker->AddComponent<gf::BoxCollider>();
    game->Frames(2);
    EXPECT_NEAR(glm::distance(aim->laserLineRenderer->positions[1], end), 0, 1e-4) << layer;
    blocker->SetActive(false);
  }
}

TEST_F(AimTest, NothingToHitEndsEachSegmentAtTheFullLength) {
  for (gf::GameObject* wall : game->engine().scene().FindAllWithTag(""))
    if (wall->GetComponent<gf::BoxCollider>()) wall->SetActive(false);
  game->Frames(1);
  aim->DrawReflectionPattern({0, 1, 0}, {0, 0, 1}, 1);
  EXPECT_NEAR(aim->laserLineRenderer->positions[1].z, 200, 1e-3);
  EXPECT_NEAR(aim->laserLineRenderer2->positions[1].z, 400, 1e-3);
}

}  // namespace
