// Time-stop and bomb cubes, the barriers and the shatter effect, on the real scene.
#include <gtest/gtest.h>

#include <set>

#include "field_fixture.h"
#include "look/MaterialProperties.h"
#include "platform/colliders.h"
#include "platform/device.h"
#include "platform/render.h"
#include "presentation/AutoDespawn.h"
#include "shooting/BallBase.h"
#include "stage/Barrier.h"
#include "stage/CubeBase.h"
#include "stage/Explosion.h"
#include "stage/TimeStopAndBombCubes.h"

namespace {

// Both kinds of cube are reached through their common SpecialCubeBase, so one check can run on
// either. The default places differ in x, which lets a test spawn one of each in the same row.
class SpecialCubeTest : public FieldTest {
 protected:
  gf::GameObject* TimeStop(glm::vec3 at = {1, 1, -12}) {
    return SpawnCube(producer().TimeStopCube, at);
  }
  gf::GameObject* Bomb(glm::vec3 at = {-1, 1, -12}) { return SpawnCube(producer().BombCube, at); }
  // The component is dereferenced unchecked: pass only a time-stop or bomb cube, not an ordinary
  // one, which has CubeBase instead.
  static SpecialCubeBase& Special(gf::GameObject* o) { return *o->GetComponent<SpecialCubeBase>(); }
  static std::string LabelOf(gf::GameObject* o) { return Special(o).Label()->text; }
};

TEST_F(SpecialCubeTest, HitPointsAreTwiceTheWaveTimesTheStageFactorOnBothKinds) {
  data().currentWave = 30;
  data().cubeHPfactor = 3;
  for (gf::GameObject* cube : {TimeStop(), Bomb()}) {
    // 2 * wave 30 * factor 3 = 180.
    EXPECT_EQ(Special(cube).hp, 180) << cube->tag;
    EXPECT_EQ(LabelOf(cube), "180") << cube->tag;
  }
  // A cube spawned again starts afresh at the wave of its new life.
  scene().pool().Despawn(*Tagged("BombCube").front());
  // The wave changes while the bomb is out of play. The next one has 2 * 31 * 3 = 186, so hit
  // points are worked out at each spawn and not carried over from an earlier life.
  data().currentWave = 31;
  EXPECT_EQ(Special(Bomb()).hp, 186);
}

TEST_F(SpecialCubeTest, MovesTwiceAsFastAsTheCubesAndLeavesAtTheWallWithoutEndingTheGame) {
  gf::GameObject* special = TimeStop({2, 1, -10});
  gf::GameObject* plain = SpawnCube(OrdinaryCube(), {-2, 1, -10});
  Steps(50);
  const float v = gm().CubeVelocity;
  // With a velocity of 0 the two distance checks below would pass on cubes that never moved.
  ASSERT_GT(v, 0);
  // CubeVelocity is the distance an ordinary cube covers per step. In 50 steps it moves 50 * v,
  // and the special cube, at twice that, 100 * v.
  EXPECT_NEAR(special->position().z, -10 + 100 * v, 1e-3);
  EXPECT_NEAR(plain->position().z, -10 + 50 * v, 1e-3);

  gf::GameObject* nearWall = Bomb({0, 1, 0.3f});
  Steps(20);
  EXPECT_FALSE(nearWall->activeSelf());
  EXPECT_EQ(Count("BombCube"), 0);
  EXPECT_FALSE(gm().isGameOver);
  EXPECT_FALSE(gm().isBombCube) << "a cube that got through sets nothing off";
}

TEST_F(SpecialCubeTest, WeaponContactsTakeTheirOwnDamage) {
  data().laserTermLv = 1;
  data().protectorPowerLv = 3;
  gf::GameObject* cube = Bomb();
  // Sets both `start` and the cube's hit points to 1000, enough for the cube to survive all three
  // contacts.
  const int start = Special(cube).hp = 1000;
  // The contact is handed over directly, with no physics step, so each one counts exactly once.
  Special(cube).OnTriggerEnter(Toucher("Laser"));
  EXPECT_EQ(Special(cube).hp, start - 1) << "a laser takes its term level only";
  EXPECT_EQ(CountLog("레이저와 부딪힘"), 1);
  Special(cube).OnTriggerEnter(Toucher("ProtectorBall"));
  // At level 3 the protector ball takes 150, which leaves 849.
  EXPECT_EQ(Special(cube).hp, start - 1 - 150);
  EXPECT_EQ(CountLog("공과 부딪힘"), 1);
  Special(cube).OnTriggerEnter(Toucher("GuidedMissile"));
  EXPECT_EQ(Special(cube).hp, start - 151) << "missiles only home on ordinary cubes and bosses";
  EXPECT_EQ(CountLog("부딪힘: GuidedMissile"), 1);
  EXPECT_EQ(LabelOf(cube), std::to_string(start - 151));

  // An ordinary cube loses 1000 to the same beam.
  gf::GameObject* plain = SpawnCube(OrdinaryCube(), {0, 1, -10});
  // 1500 is more than the beam's 1000, so the cube survives and its remaining 500 can be read.
  plain->GetComponent<CubeBase>()->hp = 1500;
  plain->GetComponent<CubeBase>()->OnTriggerEnter(Toucher("Laser"));
  EXPECT_EQ(plain->GetComponent<CubeBase>()->hp, 500);
}

TEST_F(SpecialCubeTest, BallsDamageAndFlashSpecialCubes) {
  data().ballPowerLv = 4;
  gf::GameObject* cube = TimeStop();
  // 10 less the ball's 4 leaves 6, so the cube lives and the flash can be watched until it ends.
  const int start = Special(cube).hp = 10;
  gf::GameObject* ball =
      scene().pool().Spawn(gm().ballPoolManager->Ball[0], {1, 1, -11}, gm().BallContainer).get();
  // The contact point lies halfway between the ball at z -11 and the cube at z -12.
  ball->GetComponent<BallBase>()->OnCollisionEnter({cube, {1, 1, -11.5f}, {0, 0, 1}});
  EXPECT_EQ(Special(cube).hp, start - 4);
  auto* mesh = cube->GetComponentInChildren<gf::MeshRenderer>();
  EXPECT_EQ(mesh->OwnMaterial().GetFloat(MaterialProperties::kHitFlash), 1);
  // The flash runs on time: it is at 1 right after the hit and must be back at 0 within 0.15
  // seconds.
  Advance(0.15);
  EXPECT_EQ(mesh->OwnMaterial().GetFloat(MaterialProperties::kHitFlash), 0);
}

TEST_F(SpecialCubeTest, ShotDownTimeStopFreezesTheFieldOnceAndBurstsOnce) {
  gf::GameObject* cube = TimeStop();
  SpawnCube(OrdinaryCube(), {-2, 1, -10});
  const int destroyed = data().destroyedNumCube;
  // SetHP takes the damage to subtract, not the new value, so passing the cube's own hit points is
  // exactly lethal. The cube stays in place for a moment, which leaves room for the further hits
  // below.
  Special(cube).SetHP(Special(cube).hp);
  EXPECT_TRUE(gm().isTimeStopCube);
  EXPECT_EQ(LabelOf(cube), "");
  // Hits between the lethal one and the removal count again but set nothing off again.
  gm().isTimeStopCube = false;
  Special(cube).SetHP(5);
  Special(cube).SetHP(5);
  EXPECT_FALSE(gm().isTimeStopCube);
  EXPECT_EQ(scene().device().vibrations(), 1) << "the device buzzes once, at the lethal hit";
  // Each of the three SetHP calls adds one to the count, the lethal one included, while the buzz
  // and the flag come once.
  EXPECT_EQ(data().destroyedNumCube, destroyed + 3);
  EXPECT_EQ(LabelOf(cube), "");

  gm().isTimeStopCube = true;  // as the lethal hit left it
  Advance(0.15);
  EXPECT_FALSE(cube->activeSelf());
  EXPECT_EQ(ActiveNamed("TimeStopCubeBurst"), 1) << "one burst for the three scheduled removals";
  EXPECT_EQ(gm().CubeVelocity, 0) << "the controller froze the field";
  // The flag is a request: the lethal hit raises it, and it is down again once the field has been
  // frozen.
  EXPECT_FALSE(gm().isTimeStopCube);
}

TEST_F(SpecialCubeTest, ShotDownBombClearsOrdinaryCubesButNotTheBossOrATimeStopCube) {
  gf::GameObject* bomb = Bomb();
  for (float x : {-3.0f, 0.0f, 3.0f}) SpawnCube(OrdinaryCube(), {x, 1, -8});
  SpawnCube(producer().seriesOfKingMobCubes[0], {0.5f, 1, -16});
  TimeStop({2, 1, -14});
  Special(bomb).SetHP(100000);
  // The flag goes up within the lethal hit itself; the clearing of the field follows over the next
  // half second.
  EXPECT_TRUE(gm().isBombCube);
  EXPECT_EQ(scene().device().vibrations(), 1);
  Advance(0.5);
  EXPECT_EQ(Count("Cube"), 0);
  EXPECT_EQ(Count("BombCube"), 0);
  EXPECT_EQ(Count("KingMobCube"), 1);
  EXPECT_EQ(Count("TimeStopCube"), 1);
  EXPECT_EQ(ActiveNamed("BombCubeBurst"), 1);
  EXPECT_GT(ActiveNamed("BombCubeBurstPiece"), 0) << "the bomb shatters";
}

// ---- Barriers ----

class BarrierTest : public FieldTest {
 protected:
  // There is one barrier, held by the producer and switched on and off, so what it drew at its
  // first start carries over to later uses.
  gf::GameObject& barrier() { return *producer().Barrier; }
};

TEST_F(BarrierTest, WidthAndLaneAreDrawnAtTheFirstStartOnlyAndTheWallSendsItBack) {
  data().currentWave = 15;
  barrier().SetActive(true);
  Steps(1);
  EXPECT_FLOAT_EQ(barrier().localScale().x, 2.75f);
  const float lane = barrier().position().x;
  EXPECT_GE(lane, -3);
  EXPECT_LE(lane, 3);
  EXPECT_NEAR(barrier().position().z, -20 + 0.1f, 1e-4) << "the first step";

  // From -20 to 0 in 200 steps, then on into the wall, which switches it off and puts it back.
  barrier().SetPosition({lane, barrier().position().y, -20});
  Steps(200);
  // 200 steps of 0.1 cover the 20 units; the tolerance allows for the rounding of that many
  // additions.
  EXPECT_NEAR(barrier().position().z, 0, 1e-3);
  Steps(20);
  EXPECT_FALSE(barrier().activeSelf());
  EXPECT_FLOAT_EQ(barrier().position().z, -20);
  // The wall resets z only; x stays as first drawn.
  EXPECT_FLOAT_EQ(barrier().position().x, lane);

  // The wave is doubled, so that a width worked out afresh from it could show.
  data().currentWave = 30;
  barrier().SetActive(true);
  Steps(1);
  EXPECT_FLOAT_EQ(barrier().localScale().x, 2.75f) << "it keeps its first width";
  EXPECT_FLOAT_EQ(barrier().position().x, lane);
}

TEST_F(BarrierTest, StopsBallsUntilThePassBarrierSkill) {
  for (int passBarrierLv : {1, 2}) {
    data().passBarrierLv = passBarrierLv;
    barrier().SetActive(true);
    Steps(1);  // its first start draws its lane: put it in the ball's way afterwards
    barrier().SetPosition({0, 1, -10});
    gf::GameObject* ball =
        scene().pool().Spawn(gm().ballPoolManager->Ball[0], {0, 1, -8}, gm().BallContainer).get();
    // The ball starts 2 units in front of the barrier and flies towards it, while the barrier
    // comes the other way.
    ball->GetComponent<gf::Rigidbody>()->velocity = {0, 0, -12};
    Steps(15);
    // A stopped ball is switched off, not bounced back. Level 1 stops it, level 2 lets it through.
    EXPECT_EQ(ball->activeSelf(), passBarrierLv == 2) << "passBarrierLv " << passBarrierLv;
    // Both rounds share one scene, so the field is cleared before the next level is tried.
    producer().DestroyAll();
  }
}

// ---- The shatter ----

TEST_F(FieldTest, ShatterMakesABlockOf125PiecesPushesNearBodiesAndReturnsThePieces) {
  gf::GameObject* holder = scene().CreateObject("Shatter");
  holder->SetPosition({0, 1, -10});
  auto* shatter = holder->AddComponent<Explosion>();
  shatter->piece = {"TestPiece", [](gf::GameObject& o) {
                      o.AddComponent<gf::BoxCollider>();
                      o.AddComponent<gf::Rigidbody>()->useGravity = true;
                      o.AddComponent<AutoDespawn>();
                    }};
  Frames(1);  // starts: the block's pivot
  gf::GameObject* nearBall =
      scene().pool().Spawn(gm().ballPoolManager->Ball[0], {2, 1, -10}, gm().BallContainer).get();
  gf::GameObject* farBall =
      scene().pool().Spawn(gm().ballPoolManager->Ball[0], {0, 1, -15}, gm().BallContainer).get();
  // Both balls start with no speed in x, so any x speed after the shatter comes from its push.
  nearBall->GetComponent<gf::Rigidbody>()->velocity =
      farBall->GetComponent<gf::Rigidbody>()->velocity = {0, 0, -12};

  shatter->explode();
  // 125 is a block of 5 * 5 * 5 pieces.
  EXPECT_EQ(ActiveNamed("TestPiece"), 125);
  // The bounds start inside out, so the first piece sets both of them.
  glm::vec3 lo(1e9f), hi(-1e9f);
  scene().ForEachObject([&](gf::GameObject& o) {
    if (o.name != "TestPiece") return;
    lo = glm::min(lo, o.position());
    hi = glm::max(hi, o.position());
    EXPECT_FLOAT_EQ(o.localScale().x, 0.2f);
    EXPECT_FLOAT_EQ(o.GetComponent<gf::Rigidbody>()->mass, 0.2f);
  });
  // Five pieces of 0.2 make a block 1 wide. Their positions start half of that before the holder
  // and go up by 0.2: in x -0.5, -0.3, -0.1, 0.1, 0.3; in y from 1 - 0.5 = 0.5; in z up to -10.5 +
  // 0.8 = -9.7. No step has run since the shatter, so the pieces are still where they were placed.
  EXPECT_NEAR(lo.x, -0.5f, 1e-5);
  EXPECT_NEAR(hi.x, 0.3f, 1e-5);
  EXPECT_NEAR(lo.y, 0.5f, 1e-5);
  EXPECT_NEAR(hi.z, -9.7f, 1e-5);
  EXPECT_GT(nearBall->GetComponent<gf::Rigidbody>()->velocity.x, 1) << "pushed away";
  EXPECT_FLOAT_EQ(farBall->GetComponent<gf::Rigidbody>()->velocity.x, 0) << "out of reach";

  // The pieces go back to their pool, and the next shatter reuses them.
  Advance(1.1);
  EXPECT_EQ(ActiveNamed("TestPiece"), 0);
  shatter->explode();
  // Counts copies in existence, active or not: it would be 250 if the second shatter had made its
  // own.
  EXPECT_EQ(scene().pool().CopiesOf("TestPiece"), 125);
}

TEST_F(FieldTest, BossDeathShattersTheBossInPlace) {
  data().skillList.clear();  // the skill choice that follows offers nothing
  gf::GameObject* boss = SpawnCube(producer().seriesOfKingMobCubes[0], {0.5f, 1, -15});
  boss->GetComponent<CubeBase>()->SetHP(100000);
  EXPECT_EQ(scene().device().vibrations(), 1);
  Frames(2);
  // Names are matched whole: the 125 objects named KingMobExplosionPiece do not count as
  // KingMobExplosion.
  EXPECT_EQ(ActiveNamed("KingMobExplosion"), 1);
  EXPECT_EQ(ActiveNamed("KingMobExplosionPiece"), 125);
  Advance(1.5);
  EXPECT_EQ(ActiveNamed("KingMobExplosionPiece"), 0) << "the pieces never pile up";
}

}  // namespace
