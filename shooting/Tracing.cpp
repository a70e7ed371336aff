/*
 * While tracing is on, each Update takes the aim from GameManager, draws it with its rebound if
 * the lines are watched, and turns the shooter. Start has to run first, because it checks the
 * pointers and builds the mask both rays use. With the lines unwatched, an unchanged aim ends the
 * frame early.
 */
#include "shooting/Tracing.h"

#include <cstring>

#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/colliders.h"
#include "platform/math.h"
#include "platform/render.h"
#include "shooting/Layers.h"

namespace {

void SetSegment(gf::LineRenderer& line, glm::vec3 from, glm::vec3 to) {
  line.enabled = true;
  if (line.positionCount() < 2) line.SetPositionCount(2);
  line.SetPosition(0, from);
  line.SetPosition(1, to);
}

}  // namespace

void Tracing::Start() {
  if (!laserLineRenderer || !laserLineRenderer2) FailConfiguration("Tracing", "the line renderers");
  if (!shooter) FailConfiguration("Tracing", "shooter");
  layerMask = Layers::LayerMaskExcept({"Ball", "Laser"});
}

// Compares the direction bit for bit, so a NaN matches itself and 0 against -0 merely costs a
// recomputation.
bool Tracing::Aim::SameAs(const Aim& other) const {
  return std::memcmp(&direction, &other.direction, sizeof direction) == 0 &&
         shooter == other.shooter && self == other.self && shooterStamp == other.shooterStamp;
}

Tracing::Aim Tracing::AimNow(glm::vec3 direction) const {
  return {direction, shooter, gameObject().transformStamp(), shooter->transformStamp()};
}

void Tracing::Update() {
  if (!isTracingOn) return;
  const glm::vec3 direction = GameManager::Instance().direction;
  // Most frames nobody aims anew: the turret is left as it was turned.
  if (!linesWatched && aimed_ && AimNow(direction).SameAs(lastAim_)) return;
  const glm::vec3 p = gameObject().position();
  const glm::vec3 d = gf::Normalized(direction);
  if (linesWatched) DrawReflectionPattern(p, d, maxReflectionCount);
  const float unsigned_ = gf::Angle(d, gameObject().forward());
  // The angle has no sign of its own: 30 with x at or below 0 becomes -30, a yaw of -210.
  angle = direction.x > 0 ? unsigned_ : -unsigned_;
  shooter->SetRotation(gf::AngleAxis(angle - 180, {0, 1, 0}));
  // Taken after SetRotation so that the shooter's stamp already includes this turn.
  lastAim_ = AimNow(direction);
  aimed_ = true;
}

void Tracing::DrawReflectionPattern(glm::vec3 position, glm::vec3 direction,
                                    int reflectionsRemaining) {
  // The count is only a switch: 1 and 5 draw the same two segments.
  if (reflectionsRemaining == 0) return;
  gf::Physics& physics = scene().physics();
  glm::vec3 e1 = position + direction * maxStepDistance;
  glm::vec3 d1 = direction;
  if (const auto hit = physics.Raycast(position, direction, maxStepDistance, layerMask)) {
    e1 = hit->point;
    d1 = gf::Reflect(direction, hit->normal);
  }
  SetSegment(*laserLineRenderer, position, e1);
  // After a miss d1 is still the incoming direction, so the second line carries straight on.
  glm::vec3 e2 = e1 + d1 * maxStepDistance;
  // The second ray leaves from the surface the first one hit: start it a hair off that surface
  // so that it cannot meet it again at distance zero.
  constexpr float kOffSurface = 1e-3f;
  if (const auto hit = physics.Raycast(e1 + d1 * kOffSurface, d1, maxStepDistance, layerMask))
    e2 = hit->point;
  SetSegment(*laserLineRenderer2, e1, e2);
}
