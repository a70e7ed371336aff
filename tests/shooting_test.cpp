// The turret's volleys and the balls: patterns, damage, bounce budget, flight and contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/DataManager.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "look/MaterialProperties.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "scene/ShootingScene.h"
#include "shooting/BallBase.h"
#include "shooting/BallPoolManager.h"
#include "stage/CubeBase.h"
#include "test_game.h"

namespace {

using Kind = VolleyBallKind;
// Frame length handed to every RunFrame call here, so waits fall on the same frames each run: a
// 0.6 s interval is about 36 frames.
constexpr double kFrame = 1.0 / 60.0;

// The level must match exactly but the text may be any part of the line, so added wording around a
// message doesn't break a test.
bool Logged(const std::vector<gf::LogLine>& lines, gf::LogLevel level, const std::string& text) {
  for (const gf::LogLine& line : lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

// ---- Volley patterns ----

struct PatternCase {
  // Level 1 means no diagonal pair; the last row below fires level 7 to show that any other level
  // counts as having it.
  int diagonalShotLv;
  // Number of straight balls, for levels 1 to 3.
  int doubleShotLv;
  bool isHeadShot;
  // Compared element by element, so the order is part of the rule: straight balls from left to
  // right, then the left diagonal, then the right one.
  std::vector<VolleyBall> balls;
};

TEST(ShootVolleyPatternTest, EveryLevelCombinationFiresItsPattern) {
  const VolleyBall left03{Kind::DiagonalLeft, -0.3f}, right03{Kind::DiagonalRight, 0.3f};
  const VolleyBall left06{Kind::DiagonalLeft, -0.6f}, right06{Kind::DiagonalRight, 0.6f};
  const VolleyBall left1{Kind::DiagonalLeft, -1}, right1{Kind::DiagonalRight, 1};
  auto at = [](float x) { return VolleyBall{Kind::Straight, x}; };
  const std::vector<PatternCase> cases = {
      {1, 1, false, {at(0)}},
      {1, 1, true, {at(0)}},
      {1, 2, false, {at(-0.14f), at(0.14f)}},
      {1, 2, true, {at(-0.14f), at(0.14f)}},
      {1, 3, false, {at(-0.28f), at(0), at(0.28f)}},
      {1, 3, true, {at(-0.28f), at(0), at(0.2f)}},  // the head-shot triple's odd right ball
      {2, 1, false, {at(0), left03, right03}},
      {2, 1, true, {at(0), left03, right03}},
      {2, 2, false, {at(-0.14f), at(0.14f), left06, right06}},
      {2, 2, true, {at(-0.14f), at(0.14f), left06, right06}},
      {2, 3, false, {at(-0.28f), at(0), at(0.28f), left1, right1}},
      {2, 3, true, {at(-0.28f), at(0), at(0.28f), left1, right1}},   // 0.2 only without diagonals
      {7, 3, false, {at(-0.28f), at(0), at(0.28f), left1, right1}},  // any level but 1 is "on"
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(VolleyPattern(c.diagonalShotLv, c.doubleShotLv, c.isHeadShot), c.balls)
        << "diagonal " << c.diagonalShotLv << ", double " << c.doubleShotLv << ", head shot "
        << c.isHeadShot;
}

TEST(ShootVolleyPatternTest, UnknownMultiShotLevelWarnsAndFiresOneBall) {
  gf::Log::SetCapture(true);
  // Drops lines captured earlier, so the first warning found below must come from the first call
  // in the loop.
  gf::Log::TakeCaptured();
  for (int level : {0, 4, -2}) {
    // Levels on both sides of the valid 1 to 3 are tried; each falls back to the single centre
    // ball instead of an empty volley.
    EXPECT_EQ(VolleyPattern(1, level, false), (std::vector<VolleyBall>{{Kind::Straight, 0}}));
    EXPECT_TRUE(
        Logged(gf::Log::TakeCaptured(), gf::LogLevel::Warning, "멀티샷 레벨이 맞지 않습니다!"))
        << level;
  }
  // One fallback ball plus two diagonals makes 3: a bad multi-shot level doesn't cancel the other
  // skill.
  EXPECT_EQ(VolleyPattern(2, 9, false).size(), 3u);  // the diagonal pair still comes
}

// ---- Ball rules ----

struct HitCase {
  // The tag of the ball, then the tag of what it struck; the damage rule works from these two
  // strings and the game record alone.
  std::string ball;
  std::string other;
  HitTarget target;
  bool dealsDamage;
  int damage;
  bool playSound;
};

// Distinct factors, so a formula that takes the wrong one shows: P = 3 + 2 + 4 = 9.
GameData HitRecord(int wave) {
  // How the factors combine in the table below: an ordinary ball deals P = 9, a diagonal ball its
  // own level 5, and the boss multiplies both by kingSlayerLv 3, giving 27 and 15. A head shot
  // deals 2 x 9 x 5 = 90.
  GameData data;
  data.ballPowerLv = 3;
  data.ADBonusballPower = 4;
  // Shows up only in the head shot on the boss, where 1 stands in place of ballPowerLv 3. With P
  // instead, that row would come to 3 x 2 x 9 x 5 = 270, not 210.
  data.defaultBallPower = 1;
  data.diagonalPowerLv = 5;
  data.headShotPowerLv = 2;
  data.kingSlayerLv = 3;
  data.fragilePowerLv = 2;
  // The wave doesn't enter any damage here; it decides whether a diagonal hit makes a sound.
  data.currentWave = wave;
  return data;
}
// Bonus power carried by the ball's template, passed beside the record. It counts in P, but
// diagonal balls and fragments ignore it: their 5 and 60 leave no room for it.
constexpr int kTemplateBonus = 2;

TEST(BallDamageTest, EveryBallKindAgainstEveryCubeKind) {
  using T = HitTarget;
  const std::vector<HitCase> cases = {
      {"Ball", "Cube", T::Cube, true, 9, true},
      {"Ball", "KingMobCube", T::Boss, true, 27, true},
      {"Ball", "TimeStopCube", T::SpecialCube, true, 9, true},
      {"Ball", "BombCube", T::SpecialCube, true, 9, true},
      {"DiagonalBall", "Cube", T::Cube, true, 5, true},
      {"DiagonalBall", "KingMobCube", T::Boss, true, 15, true},
      {"DiagonalBall", "TimeStopCube", T::SpecialCube, true, 5, true},
      {"DiagonalBall", "BombCube", T::SpecialCube, true, 5, true},
      {"ParticleBall", "Cube", T::Cube, true, 60, true},
      {"ParticleBall", "KingMobCube", T::Boss, true, 60, true},  // no king-slayer factor
      {"ParticleBall", "TimeStopCube", T::SpecialCube, true, 60, true},
      {"ParticleBall", "BombCube", T::SpecialCube, true, 60, true},
      {"HeadShotBall", "Cube", T::Cube, true, 2 * 9 * 5, true},
      // Against the boss the head shot builds on the base power: 3 x 2 x (1 + 2 + 4) x 5.
      {"HeadShotBall", "KingMobCube", T::Boss, true, 210, true},
      {"HeadShotBall", "TimeStopCube", T::SpecialCube, true, 90, true},
      {"HeadShotBall", "BombCube", T::SpecialCube, true, 90, true},
      // A ball of no known kind still flashes the cube, but takes nothing off.
      {"ProtectorBall", "Cube", T::Cube, false, 0, false},
      {"", "KingMobCube", T::Boss, false, 0, false},
  };
  // Wave 10 is the last one with sound on diagonal hits, so playSound is true for each known ball
  // kind in the table.
  const GameData data = HitRecord(10);
  for (const HitCase& c : cases) {
    const BallHit hit = BallHitOn(c.ball, c.other, kTemplateBonus, data);
    EXPECT_EQ(hit.target, c.target) << c.ball << " on " << c.other;
    EXPECT_EQ(hit.dealsDamage, c.dealsDamage) << c.ball << " on " << c.other;
    EXPECT_EQ(hit.damage, c.damage) << c.ball << " on " << c.other;
    EXPECT_EQ(hit.playSound, c.playSound) << c.ball << " on " << c.other;
  }
}

// The tag has to match exactly: lower-case "cube" and an empty tag count as no cube, just like a
// wall or another ball.
TEST(BallDamageTest, ObjectsThatAreNoCubeTakeNothing) {
  const GameData data = HitRecord(3);
  for (const char* other : {"Wall", "Frame", "Barrier", "Ball", "", "cube"}) {
    const BallHit hit = BallHitOn("Ball", other, 0, data);
    EXPECT_EQ(hit.target, HitTarget::None) << other;
    EXPECT_FALSE(hit.dealsDamage) << other;
  }
}

// Waves 10 and 11 sit on either side of the limit, so a comparison off by one fails here. The
// other ball kinds are checked at wave 11 to show that the limit is for diagonals alone.
TEST(BallDamageTest, DiagonalHitsFallSilentFromWaveEleven) {
  for (const char* cube : {"Cube", "KingMobCube", "TimeStopCube", "BombCube"}) {
    EXPECT_TRUE(BallHitOn("DiagonalBall", cube, 0, HitRecord(10)).playSound) << cube;
    EXPECT_FALSE(BallHitOn("DiagonalBall", cube, 0, HitRecord(11)).playSound) << cube;
    for (const char* ball : {"Ball", "HeadShotBall", "ParticleBall"})
      EXPECT_TRUE(BallHitOn(ball, cube, 0, HitRecord(11)).playSound) << ball << " on " << cube;
  }
}

TEST(BallDamageTest, WorkedExamples) {
  GameData fresh;
  EXPECT_EQ(BallHitOn("Ball", "Cube", 0, fresh).damage, 1);
  GameData continued;
  // Level 3 plus bonus 2, with no template bonus, gives 5.
  continued.ballPowerLv = 3;
  continued.ADBonusballPower = 2;
  EXPECT_EQ(BallHitOn("Ball", "Cube", 0, continued).damage, 5);
  // On a cube 2 x 3 x 5 = 30. On the boss the base power 1 replaces level 3 and the king-slayer
  // factor 2 comes in: 2 x 2 x 1 x 5 = 20, so here the boss takes less than a cube.
  GameData headShot;
  headShot.headShotPowerLv = 2;
  headShot.ballPowerLv = 3;
  headShot.kingSlayerLv = 2;
  EXPECT_EQ(BallHitOn("HeadShotBall", "Cube", 0, headShot).damage, 30);
  EXPECT_EQ(BallHitOn("HeadShotBall", "KingMobCube", 0, headShot).damage, 20);
}

// The budgets of the three full balls fit 10 + 10 x level + bonus: 10 + 30 + 5 = 45 and 10 + 100 +
// 3 = 113. The last argument, 7, is the budget the ball already has, which comes back unchanged
// for an unknown tag.
TEST(BallBounceBudgetTest, BudgetByKindAndLevel) {
  struct Case {
    const char* tag;
    int bonusHP;
    int ballHpLv;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Ball", 0, 1, 20},
      {"HeadShotBall", 0, 1, 20},
      {"DiagonalBall", 0, 1, 20},
      {"Ball", 5, 3, 45},
      {"DiagonalBall", 3, 10, 113},
      {"ParticleBall", 50, 9, 1},  // a fragment bursts on its first contact, whatever it carries
      {"ProtectorBall", 5, 3, 7},  // not a ball kind: the budget it had stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(BallBounceBudget(c.tag, c.bonusHP, c.ballHpLv, 7), c.expected) << c.tag;
}

TEST(BallSpeedTest, EveryDirectionRuleFliesAtTheBallSpeed) {
  // A slanted aim, so that rules built on the aim can't be mistaken for ones with a fixed heading.
  const glm::vec3 aim = glm::normalize(glm::vec3(-0.5f, 0, -1));
  struct Case {
    int direction;
    glm::vec3 heading;
  };
  // Rule 0 follows the aim and rules 1 and -1 add a unit to the right or left of it; rules 2 to 7
  // ignore the aim. The headings aren't unit vectors, so the velocity must be normalised before it
  // is scaled: (0.1, 0, 0.9) is only about 0.91 long.
  const std::vector<Case> cases = {
      {0, aim},
      {1, aim + glm::vec3(1, 0, 0)},
      {-1, aim - glm::vec3(1, 0, 0)},
      {2, {0.1f, 0, 0.9f}},
      {3, {-0.1f, 0, -0.9f}},
      {4, {-0.6f, 0, 0.6f}},
      {5, {0.6f, 0, 0.6f}},
      {6, {0.6f, 0, -0.6f}},
      {7, {-0.6f, 0, -0.6f}},
  };
  for (float speed : {12.0f, 28.0f})
    for (const Case& c : cases) {
      const auto v = BallLaunchVelocity(c.direction, aim, speed);
      ASSERT_TRUE(v) << c.direction;
      EXPECT_NEAR(glm::length(*v), speed, 1e-4f) << c.direction;
      EXPECT_NEAR(gf::Angle(*v, c.heading), 0, 0.01f) << c.direction;
    }
  // The first values outside the range -1 to 7 give no velocity at all, rather than a zero one.
  EXPECT_FALSE(BallLaunchVelocity(8, aim, 12));
  EXPECT_FALSE(BallLaunchVelocity(-2, aim, 12));
  // A diagonal rule against an aim straight along its own side has no heading: nothing is set.
  EXPECT_FALSE(BallLaunchVelocity(1, {-1, 0, 0}, 12));
}

// ---- In the game's scene ----

// The real scene at home, with the volley in it.
class ShootingSceneTest : public ::testing::Test {
 protected:
  // Order matters: the volley can be looked up only once the game exists, and the captured log is
  // emptied last so that start-up lines don't count in a test. The echo is switched off for the
  // test's length and TearDown turns it back on.
  void SetUp() override {
    gf::Log::SetEchoEnabled(false);
    game_ = std::make_unique<TestGame>();
    volley = scene().FindAny("BallPoolManager")->GetComponent<BallPoolManager>();
    container = volley->BallContainer;
    gf::Log::TakeCaptured();
  }
  void TearDown() override { gf::Log::SetEchoEnabled(true); }

  gf::Scene& scene() { return game_->engine().scene(); }
  // The live record that the game itself reads, so a test changes a level or a speed simply by
  // writing to it.
  GameData& data() { return DataManager::Instance().gameData(); }
  GameManager& gm() { return GameManager::Instance(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game_->engine().RunFrame(kFrame);
  }
  // Runs frames until `seconds` more of game time have passed.
  void Advance(double seconds) {
    // Measures the game clock instead of counting frames, and stops on the first frame at or past
    // the target. The 1e-9 slack keeps rounding in the summed frame times from costing an extra
    // frame. Game time has to be running, or the loop doesn't end.
    const double until = scene().clock().gameTime + seconds;
    while (scene().clock().gameTime < until - 1e-9) game_->engine().RunFrame(kFrame);
  }

  // The balls that have come into flight since the last call, in spawn order.
  std::vector<gf::GameObject*> NewBalls() {
    std::vector<gf::GameObject*> fresh;
    for (gf::GameObject* ball : container->children()) {
      // A ball that was fired and put away again between two calls is missed, so call this soon
      // after the volley of interest.
      if (!ball->activeSelf()) continue;
      // The pool hands the same object out again, so its pointer can't tell a second flight from
      // the first. The id and serial together name one spawn.
      const gf::PoolHandle handle = scene().pool().HandleOf(*ball);
      if (seen_.insert({handle.id, handle.serial}).second) fresh.push_back(ball);
    }
    return fresh;
  }
  int BallsInFlight() {
    int n = 0;
    for (gf::GameObject* ball : container->children()) n += ball->activeSelf();
    return n;
  }

  // A ball of the given template spawned as the volley would, not yet moved by physics.
  gf::GameObject* Spawn(const gf::Template& t, glm::vec3 at = {0, 1, 0}) {
    // Goes into the volley's own container, so NewBalls and BallsInFlight count this ball too.
    return scene().pool().Spawn(t, at, container).get();
  }
  int ActiveBursts() {
    int n = 0;
    // Found by name across the whole scene; finished bursts are inactive and don't count.
    scene().ForEachObject(
        [&n](gf::GameObject& o) { n += o.name == "BallBurst" && o.activeInHierarchy(); });
    return n;
  }
  // An ordinary cube, as the producer makes one.
  gf::GameObject* MakeCube(const std::string& tag, glm::vec3 at) {
    // Created inactive and switched on last, so the cube goes live with its tag, place, collider,
    // renderer and label already there. Callers set hp afterwards.
    gf::GameObject* cube = scene().CreateObject("TestCube", nullptr, /*active=*/false);
    cube->AddComponent<gf::BoxCollider>();
    cube->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    cube->tag = tag;
    cube->SetPosition(at);
    scene().CreateObject("Label", cube)->AddComponent<gf::TextMesh>();
    cube->AddComponent<CubeBase>();
    cube->SetActive(true);
    return cube;
  }

  BallPoolManager* volley = nullptr;
  gf::GameObject* container = nullptr;

 private:
  std::unique_ptr<TestGame> game_;
  // Spawns already reported by NewBalls, kept for the whole test.
  std::set<std::pair<uint32_t, uint32_t>> seen_;
};

// Reads x at the moment of the call, not at the spawn. Balls with sideways speed must be read
// before the next frame runs; those flying straight keep their x.
std::vector<float> XsOf(const std::vector<gf::GameObject*>& balls) {
  std::vector<float> xs;
  for (gf::GameObject* b : balls) xs.push_back(b->position().x);
  return xs;
}
std::vector<std::string> TagsOf(const std::vector<gf::GameObject*>& balls) {
  std::vector<std::string> tags;
  for (gf::GameObject* b : balls) tags.push_back(b->tag);
  return tags;
}

TEST_F(ShootingSceneTest, ShootFirstVolleyAtOnceThenOneEveryShootSpeed) {
  data().shootSpeed = 0.6f;
  volley->ShootBallStart();
  EXPECT_TRUE(gm().isAlreadyBallProduce);
  // No frame has run yet: the first volley leaves inside ShootBallStart itself.
  const std::vector<gf::GameObject*> first = NewBalls();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->position(), glm::vec3(0, 1, 0));
  EXPECT_EQ(first[0]->tag, "Ball");
  EXPECT_EQ(first[0]->parent(), container);
  EXPECT_EQ(first[0]->rotation(), glm::quat(1, 0, 0, 0));
  // Stops short of the 0.6 s wait; the next two advances reach 0.65 s and 1.25 s, just past the
  // volleys due at 0.6 s and 1.2 s.
  Advance(0.55);
  EXPECT_TRUE(NewBalls().empty());
  Advance(0.1);
  EXPECT_EQ(NewBalls().size(), 1u);
  Advance(0.6);
  EXPECT_EQ(NewBalls().size(), 1u);
}

TEST_F(ShootingSceneTest, ShootFullVolleyUsesTheSkinAndTheDiagonalTemplates) {
  data().doubleShotLv = 3;
  data().diagonalShotLv = 2;
  data().selectedBall = 5;
  volley->ShootBallStart();
  const std::vector<gf::GameObject*> balls = NewBalls();
  EXPECT_EQ(XsOf(balls), (std::vector<float>{-0.28f, 0, 0.28f, -1, 1}));
  EXPECT_EQ(TagsOf(balls),
            (std::vector<std::string>{"Ball", "Ball", "Ball", "DiagonalBall", "DiagonalBall"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(balls[i]->name, "Ball5");
  // The left-hand diagonal ball leans left of the aim and the right-hand one right of it.
  EXPECT_LT(balls[3]->GetComponent<gf::Rigidbody>()->velocity.x, 0);
  EXPECT_GT(balls[4]->GetComponent<gf::Rigidbody>()->velocity.x, 0);
}

TEST_F(ShootingSceneTest, ShootEveryFourthVolleyIsAHeadShotWhileTheSkillIsTaken) {
  data().doubleShotLv = 3;
  data().headShotLv = 2;
  data().shootSpeed = 0.5f;
  // Starts the count from a known value, so the fourth volley of this test is the fourth of the
  // cycle.
  volley->countForHeadshot = 0;
  volley->ShootBallStart();
  std::vector<std::vector<gf::GameObject*>> volleys{NewBalls()};
  for (int i = 0; i < 7; ++i) {
    Advance(0.5);
    volleys.push_back(NewBalls());
  }
  for (int v = 0; v < 8; ++v) {
    // Three ordinary volleys, then a head shot, then the count starts over: the fourth and eighth
    // volleys have indices 3 and 7.
    const bool headShot = v == 3 || v == 7;
    SCOPED_TRACE("volley " + std::to_string(v + 1));
    EXPECT_EQ(TagsOf(volleys[v]), std::vector<std::string>(3, headShot ? "HeadShotBall" : "Ball"));
    EXPECT_EQ(XsOf(volleys[v]), (std::vector<float>{-0.28f, 0, headShot ? 0.2f : 0.28f}));
  }
}

TEST_F(ShootingSceneTest, ShootHeadShotCountCarriesOverUntilTheSkillIsTaken) {
  data().shootSpeed = 0.5f;
  volley->countForHeadshot = 0;
  volley->ShootBallStart();
  Advance(0.5);
  Advance(0.5);  // three ordinary volleys without the skill
  EXPECT_EQ(volley->countForHeadshot, 3);
  // Marks the three ordinary volleys as seen, so the next call returns only the fourth.
  NewBalls();
  data().headShotLv = 2;
  Advance(0.5);
  EXPECT_EQ(TagsOf(NewBalls()), std::vector<std::string>{"HeadShotBall"});
  EXPECT_EQ(volley->countForHeadshot, 0);
}

TEST_F(ShootingSceneTest, ShootStartWhileRunningDoesNothingAndStopClearsTheField) {
  // A local that the volley only points at, so the pointer is set back to null before the test
  // ends.
  gf::Animator shooterAnimation;
  shooterAnimation.SetBool("Start", true);
  volley->Shooter = &shooterAnimation;
  data().shootSpeed = 0.6f;
  volley->ShootBallStart();
  volley->ShootBallStart();
  EXPECT_EQ(NewBalls().size(), 1u);
  Advance(0.65);
  EXPECT_EQ(NewBalls().size(), 1u);  // one loop, not two
  EXPECT_EQ(BallsInFlight(), 2);

  volley->ShootBallStop();
  EXPECT_EQ(BallsInFlight(), 0);
  EXPECT_FALSE(gm().isAlreadyBallProduce);
  EXPECT_FALSE(shooterAnimation.GetBool("Start"));
  // Longer than two intervals, so a wait left pending by the stop would have fired by now.
  Advance(1.5);
  EXPECT_TRUE(NewBalls().empty());

  volley->ShootBallStart();  // a restart fires at once
  EXPECT_EQ(NewBalls().size(), 1u);
  volley->Shooter = nullptr;
}

TEST_F(ShootingSceneTest, ShootSpeedChangeTakesEffectFromTheNextWait) {
  data().shootSpeed = 0.6f;
  volley->ShootBallStart();
  NewBalls();
  Advance(0.1);
  // The interval is read when a wait begins. The wait begun at 0 s keeps its 0.6 s, and the one
  // begun at 0.6 s takes 0.2 s and ends at 0.8 s.
  data().shootSpeed = 0.2f;
  Advance(0.45);  // t = 0.55: the running wait still lasts 0.6
  EXPECT_TRUE(NewBalls().empty());
  Advance(0.1);  // t = 0.65
  EXPECT_EQ(NewBalls().size(), 1u);
  Advance(0.2);  // t = 0.85: the new interval
  EXPECT_EQ(NewBalls().size(), 1u);
}

// A damaged save may hold a wait no level gives: the volley keeps the first level's pace
// instead of firing every frame.
TEST_F(ShootingSceneTest, ShootUnusableWaitFromADamagedSaveFallsBackToTheFirstLevels) {
  // Each value fails differently: NaN makes every ordering comparison false, and infinity is above
  // zero yet would leave the volley waiting forever.
  for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    data().shootSpeed = bad;
    volley->ShootBallStart();
    NewBalls();
    Advance(1.9);  // the first level fires at 0 s (taken above), 0.6, 1.2 and 1.8 s
    EXPECT_EQ(NewBalls().size(), 3u) << "shootSpeed " << bad;
    // Needed between rounds: a start while the volley is running does nothing, so the next value
    // would get no volley at 0 s.
    volley->ShootBallStop();
  }
}

TEST_F(ShootingSceneTest, ShootLoopEndsAtGameOver) {
  data().shootSpeed = 0.3f;
  volley->ShootBallStart();
  NewBalls();
  gm().isGameOver = true;
  // Over three intervals of 0.3 s, in which a surviving loop would fire again.
  Advance(1);
  EXPECT_TRUE(NewBalls().empty());
  // The game-over step stops the volley, which clears the guard for the next game's start.
  EXPECT_FALSE(gm().isAlreadyBallProduce);
  gm().isGameOver = false;
  volley->ShootBallStart();
  EXPECT_FALSE(NewBalls().empty());
  volley->ShootBallStop();
}

TEST_F(ShootingSceneTest, ShootBadSkinIndexFallsBackToSkinZeroWithOneWarning) {
  for (int bad : {18, 99, -1}) {
    data().selectedBall = bad;
    data().shootSpeed = 0.3f;
    volley->ShootBallStart();
    // Long enough for a second volley, so one warning in total means that it isn't repeated for
    // each volley.
    Advance(0.35);
    const std::vector<gf::GameObject*> balls = NewBalls();
    ASSERT_EQ(balls.size(), 2u) << bad;
    for (gf::GameObject* b : balls) EXPECT_EQ(b->name, "Ball0") << bad;
    int warnings = 0;
    for (const gf::LogLine& line : gf::Log::TakeCaptured())
      warnings += line.level == gf::LogLevel::Warning &&
                  line.text.find("names no ball skin") != std::string::npos;
    EXPECT_EQ(warnings, 1) << bad;
    // Compares addresses: a bad index gives the very settings object of skin 0, not an equal copy.
    EXPECT_EQ(&volley->SkinBallSettings(bad), &volley->SkinBallSettings(0)) << bad;
    volley->ShootBallStop();
  }
}

// The settings looked up by skin index must agree with what a ball spawned from that skin's
// template carries. A head-shot ball keeps the skin's bonus power and differs by its tag.
TEST_F(ShootingSceneTest, BallSkinSettingsComeFromEachSkinsTemplate) {
  for (int skin = 0; skin < ShootingValues::kBallSkinCount; ++skin) {
    const BallBase& settings = volley->SkinBallSettings(skin);
    const BallBase* fired = Spawn(volley->Ball[skin])->GetComponent<BallBase>();
    EXPECT_EQ(settings.bonusBallPower, fired->bonusBallPower) << skin;
    EXPECT_EQ(settings.bonusHP, fired->bonusHP) << skin;
    const BallBase* headShot = Spawn(volley->HeadShotBall[skin])->GetComponent<BallBase>();
    EXPECT_EQ(headShot->gameObject().tag, "HeadShotBall");
    EXPECT_EQ(headShot->bonusBallPower, fired->bonusBallPower) << skin;
  }
}

TEST_F(ShootingSceneTest, BallBurstsOnItsTwentiethContact) {
  // Has no "Wall" tag, so it is just something to bounce off. Contacts are delivered by hand,
  // without physics, to make their number exact.
  gf::GameObject* wall = scene().CreateObject("SomeWall");
  gf::GameObject* ball = Spawn(volley->Ball[0]);
  auto* behaviour = ball->GetComponent<BallBase>();
  auto* trail = ball->GetComponent<gf::TrailRenderer>();
  EXPECT_EQ(behaviour->limitBounce, 20);
  EXPECT_TRUE(trail->emitting);
  for (int contact = 1; contact <= 19; ++contact) behaviour->OnCollisionEnter({wall});
  EXPECT_TRUE(ball->activeSelf());
  EXPECT_EQ(ActiveBursts(), 0);
  // Moved away from both the spawn point and the parking place, so the burst's position proves
  // that it is taken before the ball is parked at (0, 1, 1).
  ball->SetPosition({1.5f, 1, -7});
  // The trail must be cleared as the ball is put away, or its next flight could draw a streak from
  // the old place.
  const uint32_t clears = trail->clearCount();
  behaviour->OnCollisionEnter({wall});
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(ball->position(), glm::vec3(0, 1, 1));
  EXPECT_FALSE(trail->emitting);
  EXPECT_GT(trail->clearCount(), clears);
  ASSERT_EQ(ActiveBursts(), 1);
  scene().ForEachObject([](gf::GameObject& o) {
    if (o.name == "BallBurst" && o.activeInHierarchy()) {
      EXPECT_EQ(o.position(), glm::vec3(1.5f, 1, -7));
    }
  });

  // Spawned again, it starts over with a fresh budget and trail.
  data().ballHpLv = 3;
  gf::GameObject* again = Spawn(volley->Ball[0]);
  EXPECT_EQ(again, ball);  // the pool's copy
  EXPECT_EQ(behaviour->limitBounce, 40);
  EXPECT_TRUE(trail->emitting);
}

TEST_F(ShootingSceneTest, BallFragmentBurstsOnItsFirstContactAfterDealingDamage) {
  data().fragilePowerLv = 2;
  gf::GameObject* cube = MakeCube("Cube", {0, 1, -10});
  auto* target = cube->GetComponent<CubeBase>();
  // Fragment level 2 deals 60, leaving 40. The damage has to land although this same contact uses
  // up the fragment's single bounce.
  target->hp = 100;
  gf::GameObject* fragment = Spawn(FragmentBallTemplates()[0], {0, 1, -9});
  EXPECT_EQ(fragment->GetComponent<BallBase>()->limitBounce, 1);
  fragment->GetComponent<BallBase>()->OnCollisionEnter({cube});
  EXPECT_EQ(target->hp, 40);
  EXPECT_FALSE(fragment->activeSelf());
  EXPECT_EQ(ActiveBursts(), 1);
}

TEST_F(ShootingSceneTest, BallHitsTakeHitPointsOffCubesAndTheBoss) {
  // An ordinary hit deals 3 + 2 = 5 and the boss takes 5 x 2 = 10, so 100 goes to 95 and 90. The
  // two contacts bring the budget from 20 to 18.
  data().ballPowerLv = 3;
  data().ADBonusballPower = 2;
  data().kingSlayerLv = 2;
  gf::GameObject* cube = MakeCube("Cube", {0, 1, -10});
  gf::GameObject* boss = MakeCube("KingMobCube", {2, 1, -10});
  cube->GetComponent<CubeBase>()->hp = 100;
  boss->GetComponent<CubeBase>()->hp = 100;
  auto* ball = Spawn(volley->Ball[0])->GetComponent<BallBase>();
  ball->OnCollisionEnter({cube});
  EXPECT_EQ(cube->GetComponent<CubeBase>()->hp, 95);
  ball->OnCollisionEnter({boss});
  EXPECT_EQ(boss->GetComponent<CubeBase>()->hp, 90);
  EXPECT_EQ(ball->limitBounce, 18);
  // Each hit flashes the cube it struck.
  EXPECT_EQ(cube->GetComponent<CubeBase>()->meshRenderer->OwnMaterial().GetFloat(
                MaterialProperties::kHitFlash),
            1);
}

TEST_F(ShootingSceneTest, BallHitSoundsAreTheCubesOwnButAHeadShotRingsOut) {
  gf::GameObject* cube = MakeCube("Cube", {0, 1, -10});
  // Enough to outlast both hits, the head shot included.
  cube->GetComponent<CubeBase>()->hp = 1000;
  cube->GetComponent<CubeBase>()->audioClip = "cube_hit";
  // Discards sounds started earlier, so the list below holds those of the two hits alone. It also
  // shows that a head shot plays its own clip in place of the cube's, not on top of it.
  scene().audio().TakeStarted();
  Spawn(volley->Ball[0])->GetComponent<BallBase>()->OnCollisionEnter({cube});
  Spawn(volley->HeadShotBall[0])->GetComponent<BallBase>()->OnCollisionEnter({cube});
  std::vector<std::string> clips;
  for (const auto& s : scene().audio().TakeStarted()) clips.push_back(s.clip);
  EXPECT_EQ(clips, (std::vector<std::string>{"cube_hit", "head_shot"}));
}

TEST_F(ShootingSceneTest, BallReachingTheWallVanishesWithoutABurst) {
  gf::GameObject* wall = scene().CreateObject("Wall");
  // The tag is what makes this the end of the field. It comes in as a trigger, not a collision,
  // and the ball is parked without a burst.
  wall->tag = "Wall";
  gf::GameObject* ball = Spawn(volley->Ball[0], {1, 1, 0.5f});
  ball->GetComponent<BallBase>()->OnTriggerEnter(*wall);
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(ball->position(), glm::vec3(0, 1, 1));
  EXPECT_FALSE(ball->GetComponent<gf::TrailRenderer>()->emitting);
  EXPECT_EQ(ActiveBursts(), 0);
}

TEST_F(ShootingSceneTest, BallBarrierStopsItUntilThePassBarrierSkill) {
  gf::GameObject* barrier = scene().CreateObject("Barrier");
  barrier->tag = "Barrier";
  gf::GameObject* ball = Spawn(volley->Ball[0], {1, 1, -8});
  ball->GetComponent<BallBase>()->OnTriggerEnter(*barrier);
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(ball->position(), glm::vec3(0, 1, 1));
  EXPECT_EQ(ActiveBursts(), 1);

  // Level 2 lets balls through: the same trigger now leaves the ball active and where it was,
  // while before it burst and was parked.
  data().passBarrierLv = 2;
  gf::GameObject* passing = Spawn(volley->Ball[0], {1, 1, -8});
  passing->GetComponent<BallBase>()->OnTriggerEnter(*barrier);
  EXPECT_TRUE(passing->activeSelf());
  EXPECT_EQ(passing->position(), glm::vec3(1, 1, -8));
}

TEST_F(ShootingSceneTest, BallFiredIntoACubeReboundsAndDamagesItThroughThePhysics) {
  gf::GameObject* cube = MakeCube("Cube", {0, 1, -6});
  auto* target = cube->GetComponent<CubeBase>();
  target->hp = 50;
  // Set before the spawn, because a ball takes its velocity from the aim as it comes into flight.
  gm().direction = {0, 0, -1};
  gf::GameObject* ball = Spawn(volley->Ball[0]);
  Advance(1);
  // Exactly one hit for one rebound: a contact reported twice would leave 48 here and a budget of
  // 18 below.
  EXPECT_EQ(target->hp, 49);
  EXPECT_GT(ball->GetComponent<gf::Rigidbody>()->velocity.z, 0);  // on its way back
  EXPECT_EQ(ball->GetComponent<BallBase>()->limitBounce, 19);
}

// Records the ball's velocity at the start of every physics step and the contacts it gets.
class FlightRecorder : public gf::Behaviour {
 public:
  struct Step {
    glm::vec3 velocity;
    glm::vec3 position;
    std::vector<glm::vec3> normals;  // contacts delivered after this step
  };
  // Opens a new entry before the step moves the ball; contacts that follow are added to it. So the
  // velocity of entry i, mirrored at its normals, should give that of entry i + 1.
  void FixedUpdate() override {
    const auto* body = gameObject().GetComponent<gf::Rigidbody>();
    steps.push_back({body->velocity, gameObject().position(), {}});
  }
  void OnCollisionEnter(const gf::Contact& contact) override {
    // A contact before the first recorded step has no entry to belong to and is dropped.
    if (!steps.empty()) steps.back().normals.push_back(contact.normal);
  }
  std::vector<Step> steps;
};

TEST_F(ShootingSceneTest, BallFlightInAClosedFieldKeepsSpeedHeightAndOneContactPerRebound) {
  // A closed field of its own, well away from the scene's, with cubes inside it.
  const glm::vec3 centre{100, 1, -10};
  // Distances from the centre to the inner faces: each wall is 1 thick and centred 0.5 further
  // out. The extra 2 in the walls' lengths closes the corners.
  constexpr float kHalfWidth = 3.8f, kHalfLength = 11;
  auto box = [&](glm::vec3 offset, glm::vec3 size) {
    gf::GameObject* o = scene().CreateCube("FieldBox");
    o->SetPosition(centre + offset);
    o->SetLocalScale(size);
  };
  box({-kHalfWidth - 0.5f, 0, 0}, {1, 2, 2 * kHalfLength + 2});
  box({kHalfWidth + 0.5f, 0, 0}, {1, 2, 2 * kHalfLength + 2});
  box({0, 0, -kHalfLength - 0.5f}, {2 * kHalfWidth + 2, 2, 1});
  box({0, 0, kHalfLength + 0.5f}, {2 * kHalfWidth + 2, 2, 1});
  for (glm::vec3 at : {glm::vec3(-2, 0, -6), glm::vec3(1, 0, -4), glm::vec3(0, 0, 3),
                       glm::vec3(2.5f, 0, 7), glm::vec3(-1.5f, 0, 5.5f)})
    box(at, glm::vec3(0.9f));

  data().ballSpeed = 28;
  gm().direction = glm::normalize(glm::vec3(-0.37f, 0, -1));
  // The huge bonus keeps the ball from running out of bounces; with the level-1 budget of 20 it
  // starts at 1,000,020.
  gf::Template endless =
      MakeBallTemplate({"EndlessBall", "Ball", 0, /*bonusHP=*/1'000'000, 0, glm::vec4(1)});
  gf::GameObject* ball = Spawn(endless, centre + glm::vec3(0.3f, 0, 9));
  auto* recorder = ball->AddComponent<FlightRecorder>();

  // 10,000 steps, each checked against the velocity the next one starts with.
  while (recorder->steps.size() < 10'001) Frames(1);

  int rebounds = 0;
  // Stops one entry early because each check needs the following one. The contacts of the last
  // entry are added after the loop.
  for (std::size_t i = 0; i + 1 < recorder->steps.size(); ++i) {
    const FlightRecorder::Step& step = recorder->steps[i];
    const FlightRecorder::Step& next = recorder->steps[i + 1];
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_NEAR(glm::length(next.velocity), 28, 1e-3f);
    ASSERT_NEAR(next.position.y, 1, 1e-5f);
    const glm::vec3 p = next.position - centre;
    // The ball's centre must stay at least a radius from the walls, with a thousandth allowed for
    // the solver. Going further would mean that a fast ball sinks in or tunnels through.
    ASSERT_LT(std::abs(p.x), kHalfWidth - ShootingValues::kBallRadius + 1e-3f);
    ASSERT_LT(std::abs(p.z), kHalfLength - ShootingValues::kBallRadius + 1e-3f);
    // Every contact is one mirror of the flight; a step without one leaves it untouched.
    glm::vec3 expected = step.velocity;
    // Mirrors are applied one after another in the order delivered, so a corner touching two faces
    // in one step is covered too.
    for (glm::vec3 n : step.normals) expected = gf::Reflect(expected, glm::normalize(n));
    ASSERT_NEAR(glm::length(next.velocity - expected), 0, 1e-2f)
        << step.normals.size() << " contacts";
    rebounds += static_cast<int>(step.normals.size());
  }
  rebounds += static_cast<int>(recorder->steps.back().normals.size());
  EXPECT_GT(rebounds, 300);  // it did bounce about, at 28 units/s for 200 s
  // Ties the two counts together: each contact delivered costs exactly one bounce, none lost and
  // none charged twice.
  EXPECT_EQ(ball->GetComponent<BallBase>()->limitBounce, 1'000'020 - rebounds);
  EXPECT_TRUE(ball->activeSelf());
}

}  // namespace
