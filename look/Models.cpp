/*
 * Builds the game's models out of primitive meshes, each part given a placement, a colour and a
 * style. Place takes a position, a turn in degrees and a size, and the decorations and marks are
 * sized to fit around a cube one unit wide, whose faces lie at 0.5 from its centre. GameModels
 * collects the shapes under the names by which the look refers to them, then adds the turret
 * models. Every shape is made afresh on each call, with nothing shared but the colour constants.
 */
#include "look/Models.h"

#include <utility>

using gf::look::Part;
using gf::look::Place;
using gf::look::Prim;
using gf::look::Shape;
using gf::look::ShapePart;
using gf::look::Style;
using gf::look::Tinted;

namespace {

const glm::vec4 kGunmetal{0.16f, 0.19f, 0.27f, 1};
const glm::vec4 kHull{0.86f, 0.89f, 0.95f, 1};
const glm::vec4 kCyanGlow{0.25f, 0.9f, 1.0f, 1};
const glm::vec4 kGold{1.0f, 0.78f, 0.25f, 1};
const glm::vec4 kEmber{1.0f, 0.45f, 0.15f, 1};

// The barrel's cylinder is tipped 90 degrees about x to lie along z, and the glowing ring near z =
// -0.98 gets the same turn so that it circles the muzzle.
Shape TurretShape() {
  return {
      Part(Prim::Cylinder, Place({0, -0.4f, 0}, {}, {1.2f, 0.1f, 1.2f}), kGunmetal),
      Part(Prim::Torus, Place({0, -0.3f, 0}, {}, {1.12f, 1.0f, 1.12f}), kCyanGlow, Style::Glow,
           1.5f),
      Tinted(Part(Prim::Sphere, Place({0, -0.08f, 0}, {}, {0.82f, 0.7f, 0.82f}), kHull)),
      // The barrel along -z: the game turns the whole turret towards its aim.
      Part(Prim::Cylinder, Place({0, 0.02f, -0.55f}, {90, 0, 0}, {0.24f, 0.42f, 0.24f}), kGunmetal),
      Part(Prim::Torus, Place({0, 0.02f, -0.98f}, {90, 0, 0}, {0.34f, 0.9f, 0.34f}), kCyanGlow,
           Style::Glow, 2),
      Part(Prim::Sphere, Place({0, 0.32f, -0.12f}, {}, {0.28f, 0.2f, 0.34f}), kCyanGlow,
           Style::Glow, 1.2f),
  };
}

// A crown of gold spikes over a band: the king among the cubes.
Shape CrownDecoration() {
  // The band is 1.06 wide, so it stands 0.03 outside the cube on each side; faces lying in the
  // same plane would flicker. This shape serves both as the "crown" decoration and as part of the
  // boss cube, so a change shows in both.
  Shape crown{
      Part(Prim::Cube, Place({0, 0.36f, 0}, {}, {1.06f, 0.1f, 1.06f}), kGold, Style::Lit, 0.25f)};
  for (float x : {-0.36f, 0.36f})
    for (float z : {-0.36f, 0.36f})
      crown.push_back(Part(Prim::Cone, Place({x, 0.66f, z}, {}, {0.22f, 0.34f, 0.22f}), kGold,
                           Style::Lit, 0.3f));
  crown.push_back(Part(Prim::Sphere, Place({0, 0.62f, 0}, {}, {0.2f, 0.2f, 0.2f}),
                       {1, 0.25f, 0.4f, 1}, Style::Glow, 1.5f));
  return crown;
}

// A clock face on the cube's top inside a wide glowing ring. The two hands lie across each other
// at the centre, and at 0.53 to 0.55 high they sit above the disc, which is centred at 0.52.
Shape TimeStopDecoration() {
  return {
      Part(Prim::Torus, Place({0, 0, 0}, {}, {1.55f, 1.6f, 1.55f}), {0.55f, 0.95f, 1, 1},
           Style::Glow, 1.2f),
      Part(Prim::Cylinder, Place({0, 0.52f, 0}, {}, {0.5f, 0.01f, 0.5f}), {0.9f, 0.98f, 1, 1},
           Style::Glow, 0.6f),
      Part(Prim::Cube, Place({0, 0.54f, -0.09f}, {}, {0.05f, 0.02f, 0.2f}), {0.05f, 0.1f, 0.2f, 1}),
      Part(Prim::Cube, Place({0.06f, 0.54f, 0}, {}, {0.14f, 0.02f, 0.05f}), {0.05f, 0.1f, 0.2f, 1}),
  };
}

Shape BombDecoration() {
  return {
      Part(Prim::Cylinder, Place({0, 0.6f, 0}, {}, {0.16f, 0.12f, 0.16f}), kGunmetal),
      Part(Prim::Sphere, Place({0, 0.78f, 0}, {}, {0.2f, 0.2f, 0.2f}), {1, 0.8f, 0.3f, 1},
           Style::Glow, 2.5f),
      Part(Prim::Cube, Place({0, 0, 0}, {}, {1.04f, 0.14f, 1.04f}), kEmber, Style::Glow, 1),
  };
}

// The colour-safe marks: each special thing reads by its outline too, whatever colours the
// player can tell apart.
// A dark frame along every edge of the cube.
Shape TimeStopOutline() {
  const glm::vec4 ink{0.04f, 0.06f, 0.14f, 1};
  Shape edges;
  for (float a : {-0.5f, 0.5f})
    for (float b : {-0.5f, 0.5f}) {
      // Each pair of signs gives one edge along each axis, so four pairs make the twelve edges.
      // With a = -0.5 and b = 0.5 these are the upright at x -0.5, z 0.5, the bar along z at x
      // -0.5, y 0.5, and the bar along x at y -0.5, z 0.5. The length of 1.04 makes the bars
      // overlap at the corners.
      edges.push_back(Part(Prim::Cube, Place({a, 0, b}, {}, {0.1f, 1.04f, 0.1f}), ink));
      edges.push_back(Part(Prim::Cube, Place({a, b, 0}, {}, {0.1f, 0.1f, 1.04f}), ink));
      edges.push_back(Part(Prim::Cube, Place({0, a, b}, {}, {1.04f, 0.1f, 0.1f}), ink));
    }
  return edges;
}

// Black hazard bands around the cube and a cross on its top.
Shape BombHazard() {
  const glm::vec4 ink{0.02f, 0.02f, 0.02f, 1};
  Shape hazard;
  for (float y : {-0.3f, 0.3f})
    hazard.push_back(Part(Prim::Cube, Place({0, y, 0}, {}, {1.05f, 0.12f, 1.05f}), ink));
  // The two bars of the cross lie along the diagonals of the top face. At 1.2 by 0.16 their
  // corners reach (0.6 + 0.08) / 1.414, about 0.48, so they stay inside the cube's edge at 0.5.
  for (float turn : {45.0f, -45.0f})
    hazard.push_back(
        Part(Prim::Cube, Place({0, 0.51f, 0}, {0, turn, 0}, {1.2f, 0.02f, 0.16f}), ink));
  return hazard;
}

// A bright ring around the ball, flat on the field.
Shape CriticalRing() {
  return {Part(Prim::Torus, Place({}, {}, {2.1f, 1.4f, 2.1f}), {1, 1, 1, 1}, Style::Glow, 2)};
}

// A lamp on a post beside the field: a slim mast, a glowing ring that spins with it and a
// bright bulb, in the field's own cyan rather than any cube's colour.
Shape BeaconShape() {
  // The ring is tilted 20 degrees because a level one looks the same at every angle, and its spin
  // would not show.
  return {
      Part(Prim::Cylinder, Place({0, -0.3f, 0}, {}, {0.18f, 0.45f, 0.18f}), kGunmetal),
      Part(Prim::Torus, Place({0, 0.25f, 0}, {0, 0, 20}, {0.9f, 1.0f, 0.9f}), kCyanGlow,
           Style::Glow, 1.5f),
      Part(Prim::Sphere, Place({0, 0.25f, 0}, {}, {0.32f, 0.32f, 0.32f}), {0.85f, 0.97f, 1, 1},
           Style::Glow, 2.5f),
  };
}

Shape BossCubeShape() {
  Shape boss{Tinted(Part(Prim::Cube, glm::mat4(1), glm::vec4(1), Style::Block))};
  // Two glowing eyes on the +z face, sunk slightly into it and standing out by 0.015.
  for (float x : {-0.2f, 0.2f})
    boss.push_back(Part(Prim::Cube, Place({x, 0.08f, 0.505f}, {}, {0.16f, 0.1f, 0.02f}),
                        {1, 0.2f, 0.35f, 1}, Style::Glow, 2));
  // The crown is copied in part by part, so the boss model is complete by itself.
  for (const ShapePart& p : CrownDecoration()) boss.push_back(p);
  return boss;
}

Shape BarrierShape() {
  Shape barrier{
      Tinted(Part(Prim::Cube, Place({}, {}, {1, 0.8f, 0.6f}), glm::vec4(1), Style::Block, 0.8f))};
  for (float x : {-0.5f, 0.5f})
    barrier.push_back(Part(Prim::Cylinder, Place({x, 0, 0}, {}, {0.22f, 0.55f, 0.22f}), kGunmetal));
  return barrier;
}

// The play field under the scene's seven lanes (x = -3..3), from behind the turret to past
// the row where new cubes appear.
Shape FrameShape() {
  constexpr float kHalfWidth = 3.8f, kNear = 7.0f, kFar = -26.0f;
  // The length is 33 and the middle -9.5, so the parts centred there run exactly from kNear to
  // kFar.
  constexpr float kLength = kNear - kFar, kMiddle = (kNear + kFar) / 2;
  const glm::vec4 floor{0.045f, 0.06f, 0.15f, 1};
  // The floor's top is at y = 0.5 (0.3 plus half of 0.4); the coloured line across the field at z
  // = 1 starts at 0.505, just clear of it.
  Shape frame{Part(Prim::Cube, Place({0, 0.3f, kMiddle}, {}, {2 * kHalfWidth, 0.4f, kLength}),
                   floor, Style::Floor)};
  for (float side : {-1.0f, 1.0f}) {
    frame.push_back(
        Part(Prim::Cube,
             Place({side * (kHalfWidth + 0.15f), 0.62f, kMiddle}, {}, {0.3f, 0.64f, kLength}),
             kGunmetal, Style::Block));
    frame.push_back(
        Part(Prim::Cube,
             Place({side * (kHalfWidth + 0.02f), 0.97f, kMiddle}, {}, {0.05f, 0.05f, kLength}),
             kCyanGlow, Style::Glow, 1.5f));
  }
  frame.push_back(Part(Prim::Cube, Place({0, 0.52f, 1.0f}, {}, {2 * kHalfWidth, 0.03f, 0.08f}),
                       {1, 0.25f, 0.45f, 1}, Style::Glow, 1.5f));
  // The extra 0.6 is the thickness of both side rails, so the end wall reaches their outer faces
  // at x = 4.1 on either side.
  frame.push_back(Part(Prim::Cube,
                       Place({0, 0.62f, kFar}, {}, {2 * kHalfWidth + 0.6f, 0.64f, 0.3f}), kGunmetal,
                       Style::Block));
  return frame;
}

Shape SpaceshipShape() {
  const glm::vec4 accent{1.0f, 0.42f, 0.2f, 1};
  Shape ship{
      Part(Prim::Sphere, Place({0, 0, 0}, {}, {1.3f, 0.85f, 4.2f}), kHull),
      Part(Prim::Sphere, Place({0, 0.34f, -0.9f}, {}, {0.62f, 0.5f, 1.3f}), {0.3f, 0.75f, 1, 1},
           Style::Lit, 0.5f),
      Part(Prim::Cube, Place({0, 0.62f, 1.3f}, {-25, 0, 0}, {0.1f, 0.9f, 1.1f}), accent),
  };
  // Mirrors the wing, its stripe, the gun and the engine across x = 0. A mirror image reverses
  // turns about y and z but not about x, so side multiplies the wing's 18 and -6 degrees and
  // leaves the 90 alone. The stripe must keep the wing's angles to lie flat on it.
  for (float side : {-1.0f, 1.0f}) {
    ship.push_back(Part(
        Prim::Cube,
        Place({side * 1.5f, -0.12f, 0.55f}, {0, side * 18, side * -6}, {2.3f, 0.1f, 1.3f}), kHull));
    ship.push_back(
        Part(Prim::Cube,
             Place({side * 1.55f, -0.06f, 0.75f}, {0, side * 18, side * -6}, {1.9f, 0.05f, 0.25f}),
             accent));
    ship.push_back(Part(Prim::Cylinder,
                        Place({side * 2.6f, -0.28f, 0.9f}, {90, 0, 0}, {0.16f, 0.55f, 0.16f}),
                        kGunmetal));
    ship.push_back(Part(Prim::Cylinder,
                        Place({side * 0.72f, -0.08f, 1.7f}, {90, 0, 0}, {0.55f, 0.55f, 0.55f}),
                        kGunmetal));
    ship.push_back(Part(Prim::Sphere,
                        Place({side * 0.72f, -0.08f, 2.25f}, {}, {0.46f, 0.46f, 0.28f}),
                        {0.45f, 0.85f, 1, 1}, Style::Glow, 3));
  }
  return ship;
}

}  // namespace

std::vector<gf::look::NamedShape> GameModels() {
  std::vector<gf::look::NamedShape> shapes = {
      {"turret", TurretShape()},
      {"bosscube", BossCubeShape()},
      {"barrier", BarrierShape()},
      {"frame", FrameShape()},
      {"spaceship", SpaceshipShape()},
      {"crown", CrownDecoration()},
      {"timestop", TimeStopDecoration()},
      {"bomb", BombDecoration()},
      {"safe_timestop", TimeStopOutline()},
      {"safe_bomb", BombHazard()},
      {"safe_critical", CriticalRing()},
      {"beacon", BeaconShape()},
  };
  // The returned list is a temporary that lives until the loop ends, so its shapes can be moved
  // out rather than copied.
  for (gf::look::NamedShape& turret : TurretModels()) shapes.push_back(std::move(turret));
  return shapes;
}
