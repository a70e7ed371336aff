/*
 * Circles its object around a fixed pivot, reading the skill level every frame so that an upgrade
 * shows at once.
 */
#include "skills/Protector.h"

#include "game/DataManager.h"
#include "platform/math.h"

void Protector::Start() {
  defaultProtectorSpeed = 70;
}

void Protector::Update() {
  const int level = DataManager::Instance().gameData().protectorSpeedLv;
  // At level 2, a 0.02 s frame turns it 0.02 * 70 * 2 = 2.8 degrees.
  const float degrees = clock().deltaTime * defaultProtectorSpeed * static_cast<float>(level);
  gf::GameObject& ball = gameObject();
  ball.SetPosition(gf::RotateAround(ball.position(), kPivot, {0, 1, 0}, degrees));
}
