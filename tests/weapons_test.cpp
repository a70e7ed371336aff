// The weapons the skills add: laser beams, guided missiles, the protector and the fragments of
// the fragile cube, with their producers, on the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "field_fixture.h"
#include "platform/math.h"
#include "skills/GuidedMissileBase.h"
#include "skills/LaserBase.h"
#include "skills/Protector.h"
#include "skills/TempLaserProducer.h"
#include "stage/CubeBase.h"

namespace {

class WeaponTest : public FieldTest {
 protected:
  // Index 1 picks the first template and any other index the second.
  gf::GameObject* Missile(int index) {
    const gf::Template& t = index == 1 ? skills().GuidedMissile1 : skills().GuidedMissile2;
    return scene().pool().Spawn(t, {0, 1, 0}, gm().BallContainer).get();
  }
  static GuidedMissileBase& Guided(gf::GameObject* o) {
    return *o->GetComponent<GuidedMissileBase>();
  }
  // The hp is written after the spawn, replacing whatever the spawn gave. The default of 1000 lets
  // a cube outlive several hits; 0 makes one that is already dying.
  gf::GameObject* Cube(glm::vec3 at, int hp = 1000) {
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), at);
    cube->GetComponent<CubeBase>()->hp = hp;
    return cube;
  }
};

// ---- Laser ----

TEST_F(WeaponTest, LaserPeriodFollowsTheTermLevel) {
  // The counts fit a wait of 5 s divided by the level: level 1 fires at 0 and 5 s, level 4 every
  // 1.25 s from 0 to 8.75 s, which makes 8. Levels below 1 behave as 1 and levels above 5 as 5.
  struct Case {
    int laserTermLv;
    int beamsIn10s;
  };
  // Levels a damaged save may hold count as the nearest real one: none stops the beams, none
  // fires one every frame.
  for (const Case c : {Case{1, 2}, Case{2, 4}, Case{4, 8}, Case{5, 10}, Case{0, 2}, Case{-3, 2},
                       Case{1000000, 10}}) {
    // Ends the previous case's producer and clears the flag by hand, because a producer refuses to
    // start while the flag is set.
    skills().StopAllTasks();
    skills().isLaserAlreadyActed = false;
    data().laserTermLv = c.laserTermLv;
    // Sounds add up over the whole test, so each case counts from where the last one ended.
    const int before = CountSounds("laser_beam");
    skills().StartTask(skills().LaserProducer());
    // Stopping short of 10 s keeps the beam due at exactly 10 s out of the count.
    Advance(9.9);
    EXPECT_EQ(CountSounds("laser_beam") - before, c.beamsIn10s) << "level " << c.laserTermLv;
  }
  // The level is read anew at every wait.
  skills().StopAllTasks();
  skills().isLaserAlreadyActed = false;
  data().laserTermLv = 1;
  const int before = CountSounds("laser_beam");
  skills().StartTask(skills().LaserProducer());
  // Changed after the first wait has begun, so that wait still lasts 5 s and only the next one
  // shrinks to 1 s. A level read once at the start would give 2 beams instead of 3.
  data().laserTermLv = 5;
  Advance(6.9);
  EXPECT_EQ(CountSounds("laser_beam") - before, 3) << "at 0 s, 5 s, then 6 s";
}

TEST_F(WeaponTest, ABeamTakesALaneAtTheTurretsEndSweepsDownAndLeavesPastTheFarEnd) {
  // The x given to the spawn is replaced by a drawn lane, so forty spawns are used to see all
  // seven lanes. Each beam goes back to the pool before the next one is taken.
  std::set<int> lanes;
  for (int i = 0; i < 40; ++i) {
    gf::GameObject* beam = scene().pool().Spawn(skills().Laser, {0, 1, 6}).get();
    const glm::vec3 p = beam->position();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(p.z, 6);
    lanes.insert(static_cast<int>(p.x));
    scene().pool().Despawn(*beam);
  }
  EXPECT_EQ(lanes, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));

  gf::GameObject* beam = scene().pool().Spawn(skills().Laser, {0, 1, 6}).get();
  // A beam moves 0.5 a step: two steps take it from 6 to 5, and fifty more to -20. It leaves only
  // once it is past -20, at the step that brings it to -20.5.
  Steps(2);
  EXPECT_FLOAT_EQ(beam->position().z, 5);
  Steps(50);  // z = -20: not yet below
  EXPECT_TRUE(beam->activeSelf());
  Steps(1);
  EXPECT_FALSE(beam->activeSelf());
}

TEST_F(WeaponTest, BeamsCutThroughCubesInTheirLane) {
  // Both cubes stand at the same depth one lane apart, so only the lane decides which is hit. With
  // 1500 hp the struck cube survives a single cut of 1000, and a second cut by the same beam would
  // show.
  gf::GameObject* hit = Cube({0, 1, -5}, 1500);
  gf::GameObject* beside = Cube({1, 1, -5}, 1500);
  gf::GameObject* beam = scene().pool().Spawn(skills().Laser, {0, 1, 6}).get();
  Steps(1);  // its first start draws the lane again: put it in the test's lane afterwards
  beam->SetPosition({0, 1, 5.5f});
  // Thirty steps carry the beam from 5.5 to -9.5, well past the cubes but short of the end where
  // it would leave by itself.
  Steps(30);
  EXPECT_EQ(hit->GetComponent<CubeBase>()->hp, 500);
  EXPECT_EQ(beside->GetComponent<CubeBase>()->hp, 1500);
  EXPECT_TRUE(beam->activeSelf()) << "a beam is not stopped by what it cuts";
}

TEST_F(WeaponTest, OnlyOneLaserProducerRunsAndTheGameOverEndsIt) {
  skills().isLaserAlreadyActed = false;
  data().laserTermLv = 5;
  skills().StartTask(skills().LaserProducer());
  skills().StartTask(skills().LaserProducer());  // refused by the guard
  // At level 5 one producer fires at 0, 1 and 2 s; a second one running beside it would double the
  // count to 6.
  Advance(2.9);
  EXPECT_EQ(CountSounds("laser_beam"), 3);
  // Only the flag is set, without calling GameOver, so the producer itself has to notice it before
  // the beam due at 3 s.
  gm().isGameOver = true;
  Advance(2);
  EXPECT_EQ(CountSounds("laser_beam"), 3);
}

TEST_F(WeaponTest, TheStandAloneSourceFiresEverySecondRegardlessOfTheSkill) {
  // Created inactive so that Laser is assigned before the component first runs; activating it
  // afterwards starts the fire, at 0, 1, 2 and 3 s.
  gf::GameObject* source = scene().CreateObject("TempLaser", nullptr, /*active=*/false);
  source->AddComponent<TempLaserProducer>()->Laser = skills().Laser;
  source->SetActive(true);
  Advance(3.9);
  EXPECT_EQ(CountSounds("laser_beam"), 4);
  gm().isGameOver = true;
  Advance(2);
  EXPECT_EQ(CountSounds("laser_beam"), 4);
}

// ---- Guided missiles ----

TEST_F(WeaponTest, MissileWithNothingToHomeOnBurstsRightAfterItsLaunch) {
  // No cube is on the field. The launch lasts about half a second, so the missile is checked at
  // 0.45 s, still rising, and at 0.55 s, when it has found no target and burst.
  gf::GameObject* missile = Missile(1);
  EXPECT_EQ(CountLog("유도탄 없어짐"), 0);
  Advance(0.45);
  EXPECT_TRUE(missile->activeSelf());
  EXPECT_LT(missile->position().x, 0) << "missile 1 launches to the left";
  EXPECT_GT(missile->position().y, 1);
  Advance(0.1);
  EXPECT_FALSE(missile->activeSelf());
  EXPECT_EQ(ActiveNamed("GuidedMissileBurst"), 1);
  EXPECT_EQ(CountLog("유도탄 없어짐"), 1);
}

TEST_F(WeaponTest, TwoMissilesHomeOnTheLastQualifyingCubeAndSpeedUpTo17Point2) {
  // The order of spawning matters: the cube with 0 hp comes last and must be passed over, which
  // leaves the second cube as the last that qualifies.
  Cube({-2, 1, -12});
  gf::GameObject* last = Cube({2, 1, -14});
  Cube({0, 1, -13}, 0);  // dying: no target
  gf::GameObject* left = Missile(1);
  gf::GameObject* right = Missile(2);
  Advance(0.5);
  EXPECT_EQ(Guided(left).target.get(), last);
  EXPECT_EQ(Guided(right).target.get(), last);
  // The launch is over: the first homing frame has just added its 0.4.
  EXPECT_FLOAT_EQ(Guided(left).speed, 6.4f);
  // Starts at 1 for the gain already included in 6.4. After 27 gains the speed is 16.8, still
  // under 17, so a 28th is added and it ends at 17.2.
  int gains = 1;
  float previous = Guided(left).speed;
  // Forty frames are more than the 27 gains still to come, so the later frames show that the speed
  // has stopped growing.
  for (int frame = 0; frame < 40 && left->activeSelf(); ++frame) {
    const glm::vec3 heading = left->forward();
    Frames(1);
    const float speed = Guided(left).speed;
    // It turns by at most its speed times the frame's time, in radians.
    EXPECT_LE(glm::radians(gf::Angle(heading, left->forward())), speed / 60 + 1e-3f);
    if (speed > previous) ++gains;
    EXPECT_LE(speed - previous, 0.4f + 1e-4f);
    previous = speed;
  }
  EXPECT_EQ(gains, 28);
  EXPECT_NEAR(previous, 6 + 0.4f * 28, 1e-3) << "stops growing once past 17";
}

TEST_F(WeaponTest, MissileHitDamagesTheCubeAndComesBack) {
  // One hit at power level 3 takes 90 hp.
  data().guidedMissilePowerLv = 3;
  gf::GameObject* cube = Cube({0, 1, -8});
  gf::GameObject* missile = Missile(2);
  Advance(3);
  EXPECT_FALSE(missile->activeSelf());
  EXPECT_EQ(cube->GetComponent<CubeBase>()->hp, 1000 - 90);
}

TEST_F(WeaponTest, MissileKeepsItsOldTargetAndNeverCirclesForever) {
  gf::GameObject* cube = Cube({0, 1, -30});  // behind the far wall: out of reach
  gf::GameObject* missile = Missile(1);
  Advance(0.6);
  ASSERT_EQ(Guided(missile).target.get(), cube);
  scene().pool().Despawn(*cube);  // the cube waits in its pool: still an object
  // Despawning leaves the target pointer valid, so the missile has somewhere to fly. It is still
  // out 5.6 s after launch and gone by 11.6 s, so its time limit lies between the two.
  Advance(5);
  EXPECT_TRUE(missile->activeSelf()) << "flies on to where its target was";
  Advance(6);
  EXPECT_FALSE(missile->activeSelf()) << "a flight ends after its longest time";

  // The next flight finds nothing new and keeps the old target.
  gf::GameObject* again = Missile(1);
  Advance(0.6);
  EXPECT_EQ(Guided(again).target.get(), cube);
}

TEST_F(WeaponTest, MissileProducerLaunchesAPairEvery4Seconds) {
  gm().isMissileSound = false;  // as while a skill choice is up: the pair flies silently
  // The first pair leaves at once, before any waiting. With no cubes on the field it bursts after
  // about half a second, long before the next pair.
  skills().StartTask(skills().GuidedMissileProducer());
  EXPECT_EQ(Count("GuidedMissile"), 2);
  EXPECT_EQ(CountSounds("missile_launch"), 0);
  gm().isMissileSound = true;
  for (gf::GameObject* m : Tagged("GuidedMissile")) EXPECT_EQ(m->parent(), gm().BallContainer);
  // Just past the second launch at 4 s. Both pooled copies are in use again, and the two sounds
  // belong to this pair alone, as the first flew silently.
  Advance(4.05);
  EXPECT_EQ(scene().pool().CopiesOf("GuidedMissile1") + scene().pool().CopiesOf("GuidedMissile2"),
            2)
      << "the first pair burst after launch and came back to be reused";
  EXPECT_EQ(Count("GuidedMissile"), 2);
  EXPECT_EQ(CountSounds("missile_launch"), 2);
  gm().isGameOver = true;
  // Runs to about 9 s, beyond the launch that would have come at 8 s, and long enough for the pair
  // in flight to burst.
  Advance(5);
  EXPECT_EQ(Count("GuidedMissile"), 0);
}

// ---- Protector ----

TEST_F(WeaponTest, ProtectorCirclesItsPivotAt70DegreesASecondPerLevel) {
  for (int level : {1, 4}) {
    data().protectorSpeedLv = level;
    skills().BallProtector->SetActive(true);
    // The protector has to be active before this line, since front() on an empty list is
    // undefined.
    gf::GameObject* ball = Tagged("ProtectorBall").front();
    const glm::vec3 pivot = Protector::kPivot;
    Frames(1);
    const glm::vec3 from = ball->position() - pivot;
    // Six frames at 60 a second turn the ball by 7 degrees at level 1 and 28 at level 4. The turn
    // stays far below 180 degrees, so the measured angle is unambiguous; its sign is dropped,
    // leaving the direction of travel open.
    Frames(6);  // 0.1 s
    const glm::vec3 to = ball->position() - pivot;
    EXPECT_NEAR(std::abs(gf::SignedAngle(from, to, {0, 1, 0})), 7.0f * static_cast<float>(level),
                1e-2)
        << "level " << level;
    EXPECT_NEAR(glm::length(to), glm::length(from), 1e-4);
    EXPECT_FLOAT_EQ(ball->position().y, 1);
  }
}

TEST_F(WeaponTest, ProtectorHitsTheCubesOnItsOrbitAndTheGameOverHidesIt) {
  data().protectorPowerLv = 2;
  data().protectorLv = 2;
  skills().BallProtector->SetActive(true);
  // The orbit has a radius of 3.2 around z = 2, so its far point is z = 2 - 3.2 = -1.2, right
  // where this cube stands. The cube's speed is set to 0 below to keep it there.
  gf::GameObject* cube = Cube({0, 1, -1.2f}, 1000);
  cube->GetComponent<CubeBase>()->hp = 1000;
  gm().CubeVelocity = 0;
  // Even at 70 degrees a second this is 420 degrees, more than a full turn, so the ball must pass
  // the cube. How often it hits is left open: hp only has to drop in whole hundreds.
  Advance(6);
  EXPECT_EQ(cube->GetComponent<CubeBase>()->hp % 100, 0);
  EXPECT_LT(cube->GetComponent<CubeBase>()->hp, 1000);
  gm().GameOver();
  EXPECT_FALSE(skills().BallProtector->activeSelf());
}

// ---- Fragile cube ----

TEST_F(WeaponTest, ADeadCubeBurstsIntoSixFragmentsOncePerLife) {
  // Level 2 switches the fragments on and level 1 means the skill is not owned. SetHP takes away
  // the amount it is given, so 5 kills a cube of 5 hp.
  data().fragileCubeLv = 2;
  gf::GameObject* cube = Cube({0, 1, -10}, 5);
  cube->GetComponent<CubeBase>()->SetHP(5);
  cube->GetComponent<CubeBase>()->SetHP(5);  // a second removal of the same life
  Advance(0.15);
  const std::vector<gf::GameObject*> fragments = Tagged("ParticleBall");
  // Six and not twelve, although the cube was brought down twice. The assertion also guards the
  // indexing of CubeParticles below.
  ASSERT_EQ(fragments.size(), 6u);
  for (size_t i = 0; i < fragments.size(); ++i) {
    EXPECT_EQ(fragments[i]->name, skills().CubeParticles[i].name) << "in template order";
    EXPECT_EQ(fragments[i]->parent(), skills().CubeParticleContainer);
  }

  data().fragileCubeLv = 1;
  // Clears the cubes and fragments of the first half, so that a count of 0 can only speak for the
  // new cube.
  producer().DestroyAll();
  for (gf::GameObject* f : Tagged("ParticleBall")) scene().pool().Despawn(*f);
  Cube({0, 1, -10}, 5)->GetComponent<CubeBase>()->SetHP(5);
  Advance(0.15);
  EXPECT_EQ(Count("ParticleBall"), 0) << "without the skill a cube just dies";
}

// A cube pushed into a wall releases its fragments inside it, where some start beyond the wall's
// face and fly out of the field: they must still leave play and go back to their pool, or every
// such burst would keep six balls flying for ever.
TEST_F(WeaponTest, FragmentsReleasedInsideAWallLeavePlayAndGoBackToThePool) {
  data().fragileCubeLv = 2;
  // Holds each cube where it is placed, in a side wall or at the far end, until it bursts.
  gm().CubeVelocity = 0;
  for (const glm::vec3 at : {glm::vec3{3.9f, 1, -10}, glm::vec3{-3.9f, 1, -6},
                             glm::vec3{3.57f, 1, -15}, glm::vec3{0.5f, 1, -21.9f}}) {
    Cube(at, 5)->GetComponent<CubeBase>()->SetHP(5);
    // Waits up to 12 frames, but stops at the first one with fragments, so that all six are
    // counted before any has had time to leave.
    for (int frame = 0; frame < 12 && Count("ParticleBall") == 0; ++frame) Frames(1);
    ASSERT_EQ(Count("ParticleBall"), 6) << "a burst at x " << at.x << ", z " << at.z;
    Advance(4);
    EXPECT_EQ(Count("ParticleBall"), 0) << "fragments still out from x " << at.x << ", z " << at.z;
  }
}

// ---- Skills and turrets start the weapons ----

TEST_F(WeaponTest, UpgradesStartTheirWeapons) {
  // Cleared so that the upgrade is allowed to start the laser's producer.
  skills().isLaserAlreadyActed = false;
  skills().UpgradeLaser();
  EXPECT_EQ(Count("Laser"), 1);
  skills().UpgradeGuidedMissile();
  EXPECT_EQ(Count("GuidedMissile"), 2);
  skills().UpgradeProtector();
  EXPECT_EQ(Count("ProtectorBall"), 1);
  skills().ResetLv();
  // Gives the beam and the missiles already in flight time to leave; the reset stops their
  // producers, not the weapons themselves.
  Advance(6);
  EXPECT_EQ(Count("Laser"), 0) << "the reset stopped the producers";
  EXPECT_EQ(Count("GuidedMissile"), 0);
  EXPECT_EQ(Count("ProtectorBall"), 0);
}

TEST_F(WeaponTest, AContinueRestartsTheWeaponsOfTheCurrentLevels) {
  // Level 2 marks each of the three skills as owned.
  data().laserLv = 2;
  data().guidedMissileLv = 2;
  data().protectorLv = 2;
  // Left set, as by a producer that ran before the game ended. The continue must still get a beam
  // out, so it cannot simply obey the old flag.
  skills().isLaserAlreadyActed = true;
  skills().SetSkillInContinueGame();
  EXPECT_EQ(Count("Laser"), 1);
  EXPECT_EQ(Count("GuidedMissile"), 2);
  EXPECT_EQ(Count("ProtectorBall"), 1);
}

// The counts are those expected right after the reset, with no time advanced: a producer's first
// shot comes at once, so it is already visible.
struct TurretCase {
  int turret;
  int lasers, missiles, protectors;
  int fragileCubeLv;
};

TEST_F(WeaponTest, TurretsThreeFourAndFiveBringTheirWeapons) {
  // Turret 0 is the plain case with no weapon. Turret 3 adds no object, only the fragile cube at
  // level 2; turret 4 brings a missile pair, and turret 5 a beam and the protector.
  for (const TurretCase c : {TurretCase{0, 0, 0, 0, 1}, TurretCase{3, 0, 0, 0, 2},
                             TurretCase{4, 0, 2, 0, 1}, TurretCase{5, 1, 0, 1, 1}}) {
    // Chosen before the reset, which is what hands out the turret's weapons.
    data().selectedTurret = c.turret;
    gm().ResetGame();
    EXPECT_EQ(Count("Laser"), c.lasers) << "turret " << c.turret;
    EXPECT_EQ(Count("GuidedMissile"), c.missiles) << "turret " << c.turret;
    EXPECT_EQ(Count("ProtectorBall"), c.protectors) << "turret " << c.turret;
    EXPECT_EQ(data().fragileCubeLv, c.fragileCubeLv) << "turret " << c.turret;
    // Stops production and removes the beams and missiles so that the next case counts only its
    // own. The protector is not cleared here; turret 5, the one that brings it, comes last.
    producer().CubeProduceStop();
    gm().ballPoolManager->ShootBallStop();
    for (const char* tag : {"Laser", "GuidedMissile"})
      for (gf::GameObject* o : Tagged(tag)) scene().pool().Despawn(*o);
  }
}

// ---- What the runner reports ----

TEST(WeaponState, StateCountsAndPlacesEveryWeapon) {
  TestGame game;
  // Turret 5 is stored before play is pressed, so the game begins with the protector out and the
  // laser firing.
  game.SetRecord("selectedTurret", 5);
  game.Press("PlayButton");
  game.Advance(3);
  const nlohmann::json state = game.State();
  const nlohmann::json& weapons = state["weapons"];
  ASSERT_TRUE(weapons.is_object());
  for (const char* tag : {"ProtectorBall", "Laser", "GuidedMissile"}) {
    ASSERT_TRUE(weapons[tag].is_array()) << tag;
    // The list of positions and the object count for a tag are reported separately and have to
    // agree, also when a tag has none out.
    EXPECT_EQ(weapons[tag].size(), state["objects"][tag].get<size_t>()) << tag;
  }
  EXPECT_EQ(weapons["ProtectorBall"].size(), 1u);
  const nlohmann::json& p = weapons["ProtectorBall"][0];
  // Entries 0 and 2 are x and z. Taking the pivot's z of 2 away leaves the distance from the
  // pivot: a ball at x 0, z -1.2 gives 3.2, the orbit's radius.
  EXPECT_NEAR(std::hypot(p[0].get<double>(), p[2].get<double>() - 2), 3.2, 1e-3);
  EXPECT_EQ(state["objects"]["ParticleBall"], 0);
}

}  // namespace
