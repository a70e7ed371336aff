// A body as the world keeps it.
#pragma once

#include <cstdint>

#include "platform/physics/volume.h"

namespace gf::physics_internal {

struct Body {
  // What a ball's sweep reads comes first, so it shares a cache line.
  vec3 position{0};
  vec3 velocity{0};
  float radius = 0;
  float speed = 0;  // a ball's own speed, restored after every rebound off static geometry
  uint32_t generation = 1;
  int layer = 0;
  BodyKind kind = BodyKind::Ball;
  FreeShape freeShape = FreeShape::Sphere;
  bool alive = false;
  bool enabled = true;
  bool kinematic = false;
  bool trigger = false;
  bool useGravity = false;
  bool hasTarget = false;
  uint64_t userData = 0;
  vec3 stepStart{0};  // where the step found it: kinematic and free bodies move from here
  vec3 target{0};
  vec3 halfExtents{0};
  float mass = 1;
  vec3 force{0};

  bool IsBoxShaped() const {
    return kind == BodyKind::Box || (kind == BodyKind::FreeBody && freeShape == FreeShape::Box);
  }
  bool IsMover() const {
    return kind == BodyKind::FreeBody ||
           (kinematic && (kind == BodyKind::Box || kind == BodyKind::Sphere));
  }
  bool IsKinematicSolidBox() const { return kind == BodyKind::Box && kinematic && !trigger; }
  Volume AsVolume() const {
    if (IsBoxShaped()) return {position, halfExtents, false};
    return {position, vec3(radius), true};
  }
};

// A ball as its sweep sees it, in locals: read through a body reference, the compiler would
// reload these after every store in the candidate loop.
struct BallAt {
  float y;
  float radius;
  uint32_t collides;  // the layers it meets
};

}  // namespace gf::physics_internal
