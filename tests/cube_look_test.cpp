// How cubes read in the window: their numbers against their faces, in front of their own cube and
// behind the cubes in front of them, as the front end gathers them from the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "field_fixture.h"
#include "look/GameLook.h"
#include "look/MaterialProperties.h"
#include "platform/desktop/LookTypes.h"
#include "platform/render.h"
#include "scene/StageScene.h"
#include "stage/BossHealthBar.h"
#include "stage/CubeBase.h"
#include "stage/TimeStopAndBombCubes.h"

namespace {

using gf::desktop::FrameView;
using gf::desktop::WorldText;

// Undoes the sRGB curve, giving linear light: a channel of 0.5 becomes ((0.5 + 0.055) /
// 1.055)^2.4, about 0.21. Near black the curve is a straight line, hence the first branch.
float Channel(float c) {
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(glm::vec3 c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
float Contrast(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  // Putting the larger on top makes the order of the arguments irrelevant, and the 0.05 keeps
  // black from dividing by zero: 1.05 / 0.05 is the 21 for black on white.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Where the ray from `eye` through `to` (t = 1 at `to`) enters the box, or infinity.
float Enters(glm::vec3 eye, glm::vec3 to, glm::vec3 centre, float half) {
  // Left at full length, not normalised, so t counts in eye-to-point distances: below 1 the box
  // covers the point, above 1 the point lies before the box.
  const glm::vec3 d = to - eye;
  // Starting t0 at 0 rules out a box wholly behind the eye and gives 0 for an eye inside it.
  float t0 = 0, t1 = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float lo = centre[i] - half - eye[i], hi = centre[i] + half - eye[i];
    // A ray parallel to this pair of faces would divide by almost nothing. It can meet the box
    // only if the eye already lies between the two.
    if (std::fabs(d[i]) < 1e-9f) {
      if (lo > 0 || hi < 0) return std::numeric_limits<float>::infinity();
      continue;
    }
    float a = lo / d[i], b = hi / d[i];
    // Looking towards the negative side, the higher face comes first: with the eye at z = 10, the
    // point at z = 0 and a box from -1.5 to -0.5, a = 1.15 and b = 1.05, so the ray enters at
    // 1.05.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1 ? t0 : std::numeric_limits<float>::infinity();
}

class CubeLookTest : public FieldLookTest {
 protected:
  // The colour of the block drawn at `at`.
  static glm::vec3 FaceAt(const FrameView& view, glm::vec3 at) {
    for (const auto& s : view.opaque[static_cast<int>(gf::desktop::Prim::Cube)])
      if (glm::length(glm::vec3(s.model[3]) - at) < 1e-3f) return glm::vec3(s.color);
    ADD_FAILURE() << "no block at " << at.x << " " << at.z;
    return glm::vec3(0);
  }
  // Points spread over a label as drawn: its fitted width and its height, about its place.
  static std::vector<glm::vec3> Samples(const WorldText& t) {
    // With no fitted width set, the label is taken to be as wide as it is high.
    const float width = t.maxWidth > 0 ? t.maxWidth : t.height;
    const glm::vec3 right = t.rotation * glm::vec3(1, 0, 0), up = t.rotation * glm::vec3(0, 1, 0);
    std::vector<glm::vec3> points;
    // Nine steps each way give 81 points. 0.125 is exact in binary, so the loop does reach the
    // +0.5 edge.
    for (float u = -0.5f; u <= 0.5f; u += 0.125f)
      for (float v = -0.5f; v <= 0.5f; v += 0.125f)
        points.push_back(t.position + right * (u * width) + up * (v * t.height));
    return points;
  }
  // The pointer goes into view.texts, so it lasts no longer than the view; it is null when the
  // view has no texts.
  static const WorldText* TextNear(const FrameView& view, glm::vec3 cube) {
    const WorldText* nearest = nullptr;
    for (const WorldText& t : view.texts)
      if (!nearest || glm::length(t.position - cube) < glm::length(nearest->position - cube))
        nearest = &t;
    return nearest;
  }
  // Puts the camera where play shows the field from.
  void ViewFrom(const SceneValues::CameraPose& pose) {
    gf::GameObject* camera = scene().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(pose.position);
    camera->SetEulerAngles(pose.euler);
    camera->GetComponent<gf::CameraComponent>()->fieldOfView = pose.fov;
  }
};

// Every view play offers.
const SceneValues::CameraPose kPlayViews[] = {SceneValues::playCamera, SceneValues::playCamera1,
                                              SceneValues::playCamera2, SceneValues::playCamera3,
                                              SceneValues::playCamera4};

TEST_F(CubeLookTest, NumbersStandOutOnEveryCubeColour) {
  // Filled with pointers into the producer's own lists, which is why the loops take each template
  // by reference; a loop copy's address would dangle.
  std::vector<const gf::Template*> templates;
  for (const seriesOfCubes& series : producer().stageCubes)
    for (const gf::Template& t : series.stageCubeSeries) templates.push_back(&t);
  for (const gf::Template& t : producer().seriesOfKingMobCubes) templates.push_back(&t);
  templates.push_back(&producer().TimeStopCube);
  templates.push_back(&producer().BombCube);
  const glm::vec3 at{0, 1, -8};
  for (const gf::Template* t : templates)
    // The number chooses the colour of a cube its game leaves white.
    for (const int hp : {1, 9, 379, 5000, 90000}) {
      gf::GameObject* cube = SpawnCube(*t, at);
      cube->GetComponentInChildren<gf::TextMesh>()->ShowNumber(hp);
      const FrameView view = Gather();
      ASSERT_EQ(view.texts.size(), 1u) << t->name;
      const glm::vec3 face = FaceAt(view, at);
      // A black number reaches 4.5 on faces of luminance 0.175 and up, a white one on faces up to
      // about 0.183, so one of the two works on any face.
      EXPECT_GE(Contrast(glm::vec3(view.texts[0].color), face), 4.5f)
          << t->name << " showing " << hp << ": face " << face.r << " " << face.g << " " << face.b;
      // Clears the cube away for the next round, which counts on exactly one label in the view and
      // one block at this spot.
      scene().pool().Despawn(*cube);
    }
}

TEST_F(CubeLookTest, ANumberLiesWhollyBeforeItsOwnCubeInEveryLaneAndRow) {
  const float half = StageValues::kCubeSize * 0.5f;
  for (const SceneValues::CameraPose& pose : kPlayViews)
    for (const float x : {-3.0f, 0.0f, 3.0f})
      for (const float z : {-19.0f, -9.0f, -1.0f}) {
        ViewFrom(pose);
        gf::GameObject* cube = SpawnCube(OrdinaryCube(), {x, 1, z});
        cube->GetComponentInChildren<gf::TextMesh>()->ShowNumber(379);
        const FrameView view = Gather();
        const WorldText* label = TextNear(view, cube->position());
        ASSERT_NE(label, nullptr);
        for (const glm::vec3& p : Samples(*label))
          EXPECT_GT(Enters(view.camera.position, p, cube->position(), half), 1.0f)
              << "the cube at " << x << " " << z << " cuts into its number";
        // The renderer hides the label where something stands before this box.
        EXPECT_EQ(label->boxCentre, cube->position());
        EXPECT_NEAR(label->boxHalf.y, half, 1e-5f);
        scene().pool().Despawn(*cube);
      }
}

TEST_F(CubeLookTest, TheBossNumberHidesBehindACubeInFrontOfTheBoss) {
  ViewFrom(SceneValues::playCamera);
  const glm::vec3 boss{0.5f, 1, -12};
  // Half of each edge added together puts the two cubes face to face along z, touching without
  // overlapping.
  const glm::vec3 ahead{0, 1,
                        boss.z + 0.5f * (StageValues::kKingMobCubeSize + StageValues::kCubeSize)};
  SpawnCube(producer().seriesOfKingMobCubes[0], boss);
  SpawnCube(OrdinaryCube(), ahead);
  const FrameView view = Gather();
  const WorldText* label = TextNear(view, boss);
  ASSERT_NE(label, nullptr);
  int behind = 0;
  for (const glm::vec3& p : Samples(*label)) {
    const float t = Enters(view.camera.position, p, ahead, StageValues::kCubeSize * 0.5f);
    if (std::isinf(t)) continue;
    ++behind;
    EXPECT_LT(t, 1.0f) << "the boss's number shows over the cube in front";
  }
  // Were the front cube to cover no sample, the loop would check nothing and the test would pass
  // for no reason.
  EXPECT_GT(behind, 0) << "the cube in front covers part of the boss's number on screen";
}

// The block drawn for the cube at `at`, and whatever else is drawn around it.
struct Drawn {
  glm::vec3 scale{0};
  int glowsAround = 0;
};
// Both batches are searched, so a glow is counted whether it is drawn opaque or translucent. A
// scale still at zero means no block was found.
Drawn DrawnAt(const FrameView& view, glm::vec3 at) {
  Drawn d;
  for (const auto* batch : {&view.opaque, &view.translucent})
    for (const auto& s : (*batch)[static_cast<int>(gf::desktop::Prim::Cube)]) {
      if (glm::length(glm::vec3(s.model[3]) - at) > 0.2f) continue;
      // The lengths of the matrix's first three columns are its scale along each axis, whatever
      // the rotation.
      const glm::vec3 scale(glm::length(glm::vec3(s.model[0])), glm::length(glm::vec3(s.model[1])),
                            glm::length(glm::vec3(s.model[2])));
      if (static_cast<int>(s.params.w) == static_cast<int>(gf::desktop::Style::Glow))
        ++d.glowsAround;
      else if (static_cast<int>(s.params.w) == static_cast<int>(gf::desktop::Style::Block))
        d.scale = scale;
    }
  return d;
}

TEST_F(CubeLookTest, AHitSquashesItsCubeWhileItFlashesAndTheBaseStaysOnTheFloor) {
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -8});
  cube->GetComponent<CubeBase>()->TriggerEffect();
  const FrameView hit = Gather();
  gf::desktop::SolidInstance block{};
  // Found by its style and not by its place: the squash lowers the block's centre, so it is no
  // longer at the cube's position.
  for (const auto& s : hit.opaque[static_cast<int>(gf::desktop::Prim::Cube)])
    if (static_cast<int>(s.params.w) == static_cast<int>(gf::desktop::Style::Block)) block = s;
  const Drawn squashed = DrawnAt(hit, glm::vec3(block.model[3]));
  EXPECT_GT(squashed.scale.x, StageValues::kCubeSize * 1.05f) << "wider";
  EXPECT_LT(squashed.scale.y, StageValues::kCubeSize * 0.9f) << "lower";
  // For an edge of 1 squashed to 0.8 high, the centre drops from 1 to 0.9, and 0.9 - 0.4 gives the
  // same base as 1 - 0.5.
  const float base = block.model[3].y - 0.5f * squashed.scale.y;
  EXPECT_NEAR(base, 1 - 0.5f * StageValues::kCubeSize, 1e-4f) << "on the floor still";
  Advance(0.2);
  const Drawn after = DrawnAt(Gather(), cube->position());
  EXPECT_FLOAT_EQ(after.scale.x, StageValues::kCubeSize);
  EXPECT_FLOAT_EQ(after.scale.y, StageValues::kCubeSize);
  EXPECT_FLOAT_EQ(cube->position().y, 1) << "the cube itself never moved for it";
}

TEST_F(CubeLookTest, TheCubeThatEndedTheGameIsMarkedUntilItsNextLife) {
  gf::GameObject* loser = SpawnCube(OrdinaryCube(), {0, 1, 0.9f});
  gf::GameObject* other = SpawnCube(OrdinaryCube(), {2, 1, 0.9f});
  gm().CubeVelocity = 0;
  loser->GetComponent<CubeBase>()->OnTriggerEnter(Toucher("Wall"));
  ASSERT_TRUE(gm().isGameOver);
  other->GetComponent<CubeBase>()->OnTriggerEnter(Toucher("Wall"));  // the same row, a step late
  FrameView view = Gather();
  EXPECT_EQ(DrawnAt(view, loser->position()).glowsAround, 1);
  EXPECT_EQ(DrawnAt(view, other->position()).glowsAround, 0);

  // The spawn below is expected to reuse the first cube given back, so the marked one has to go
  // first.
  scene().pool().Despawn(*loser);
  scene().pool().Despawn(*other);
  gf::GameObject* again = SpawnCube(OrdinaryCube(), {0, 1, -8});
  ASSERT_EQ(again, loser) << "the pool gives the same cube a new life";
  EXPECT_EQ(DrawnAt(Gather(), again->position()).glowsAround, 0);
}

TEST_F(CubeLookTest, ADeathBurstsTheHarderTheMoreHitPointsTheCubeHad) {
  std::vector<size_t> particles;
  for (const int hitPoints : {3, 300, 30000}) {
    // A look of its own for each round, so that particles left from the last burst are not counted
    // again.
    gf::desktop::SceneLook look{GameLook()};
    FrameView view;
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -8});
    auto* behaviour = cube->GetComponent<CubeBase>();
    behaviour->hp = behaviour->startHp = hitPoints;
    look.Gather(scene(), 1.0 / 60, &view);
    // SetHP takes an amount of damage, not a new value: passing all the hit points kills the cube.
    // The end of the boss bar test empties its bar the same way.
    behaviour->SetHP(hitPoints);
    for (int i = 0; i < 9; ++i) {
      Frames(1);
      look.Gather(scene(), 1.0 / 60, &view);
    }
    particles.push_back(look.particleCount());
    Advance(1.5);  // the burst back in the pool
  }
  EXPECT_LT(particles[0], particles[1]);
  EXPECT_LT(particles[1], particles[2]);
  EXPECT_EQ(DeathBurstFor(1000000).count, DeathBurstFor(10000).count) << "up to a limit";
  EXPECT_EQ(DeathBurstFor(0).count, DeathBurstFor(1).count) << "and from a least one";
}

TEST_F(CubeLookTest, TheBossBarEmptiesWithTheBossesHitPointsAndGoesWithIt) {
  data().currentWave = 11;
  gf::GameObject* boss = SpawnCube(producer().seriesOfKingMobCubes[1], {0.5f, 1, -12});
  gm().CubeVelocity = 0;
  auto* cube = boss->GetComponent<CubeBase>();
  auto* bar = boss->GetComponent<BossHealthBar>();
  ASSERT_NE(bar, nullptr);
  // The quarter taken below is an integer division, which would come to 0 for fewer than 4 hit
  // points and leave the bar full.
  ASSERT_GT(cube->startHp, 4);
  gf::GameObject* fill = bar->fill;
  Frames(1);
  const float full = fill->localScale().x;
  EXPECT_FLOAT_EQ(bar->shown(), 1);
  EXPECT_TRUE(bar->bar->activeInHierarchy());
  const glm::vec4 fullColour = fill->GetComponent<gf::MeshRenderer>()->material->color;

  cube->SetHP(cube->startHp / 4);
  Frames(1);
  // Worked out from the hit points left: of 100 the hit takes 25, the share is 0.75, and the fill
  // must be three quarters of its full width.
  const float share = static_cast<float>(cube->hp) / static_cast<float>(cube->startHp);
  EXPECT_NEAR(fill->localScale().x, full * share, 1e-4f);
  EXPECT_GT(fill->localPosition().x, 0) << "it keeps to the screen's left, world +x";
  EXPECT_NE(fill->GetComponent<gf::MeshRenderer>()->material->color, fullColour);
  EXPECT_EQ(Count("BossBar"), 1) << "the fill is no cube of play";
  EXPECT_EQ(Count("KingMobCube"), 1);

  cube->SetHP(cube->hp);
  Frames(1);
  EXPECT_FALSE(bar->bar->activeInHierarchy()) << "an empty bar goes";
}

TEST_F(CubeLookTest, EveryKindOfHitFlashesItsCube) {
  // The cast gives both entries the type const gf::Template*, as a braced list in a for loop must
  // have a single element type.
  for (const gf::Template* kind :
       {&OrdinaryCube(), static_cast<const gf::Template*>(&producer().BombCube)})
    for (const char* by : {"Laser", "ProtectorBall"}) {
      gf::GameObject* cube = SpawnCube(*kind, {0, 1, -8});
      gm().CubeVelocity = 0;
      // Ordinary and special cubes carry different base components, so the one present decides
      // which way the hit is delivered.
      if (auto* plain = cube->GetComponent<CubeBase>()) {
        // Enough hit points to outlive the hit, so the cube is still there to show its flash.
        plain->hp = 100000;
        plain->OnTriggerEnter(Toucher(by));
      } else {
        auto* special = cube->GetComponent<SpecialCubeBase>();
        special->hp = 100000;
        special->OnTriggerEnter(Toucher(by));
      }
      const auto* mesh = cube->GetComponentInChildren<gf::MeshRenderer>();
      // Read straight after the touch, with no frame run, so the flash is still at its full 1.
      EXPECT_EQ(mesh->material->GetFloat(MaterialProperties::kHitFlash), 1)
          << kind->name << " hit by " << by;
      Advance(0.2);
      EXPECT_EQ(mesh->material->GetFloat(MaterialProperties::kHitFlash), 0) << "and only a moment";
      scene().pool().Despawn(*cube);
    }
}

}  // namespace
