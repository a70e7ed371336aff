/*
 * Start fixes the band's half-width; Update orbits the prop inside it and, close to the upper
 * edge, schedules ResetPosition.
 */
#include "presentation/Transplantation.h"

#include "platform/math.h"

namespace {
constexpr float kEdgeWidth = 2;   // nearing the edge: within this much of it
constexpr float kReentryGap = 3;  // back in this far inside the far edge
}  // namespace

void Transplantation::Start() {
  // With controlCriteria 20 and a start at x 5, the band is -15 to 15.
  movingCriteria = controlCriteria - gameObject().position().x;
}

void Transplantation::Update() {
  if (!Planet) return;
  const float x = gameObject().position().x;
  if (-movingCriteria < x && x < movingCriteria) {
    const glm::vec3 around = Planet->position();
    const float degrees = speed * clock().deltaTime;
    gameObject().SetPosition(
        gf::RotateAround(gameObject().position(), around, glm::vec3(0, -1, 0), degrees));
    gameObject().SetRotation(gf::AngleAxis(degrees, glm::vec3(0, -1, 0)) * gameObject().rotation());
  }
  // For that band, x between 13 and 15 schedules the move; isReloaded blocks a second one until it
  // has run.
  if (movingCriteria - kEdgeWidth < x && x < movingCriteria && !isReloaded) {
    isReloaded = true;
    Invoke("ResetPosition", activateTimeTerm, [this] { ResetPosition(); });
  }
}

void Transplantation::ResetPosition() {
  glm::vec3 p = gameObject().position();
  // A half-width of 15 gives x -12, inside the band, so the orbit can go on.
  p.x = -(movingCriteria - kReentryGap);
  gameObject().SetPosition(p);
  isReloaded = false;
}
