// Game and real time of the running scene.
#pragma once

#include <cstdint>

namespace gf {

struct Clock {
  static constexpr float kFixedStep = 0.02f;  // seconds of game time per physics step

  double gameTime = 0;  // scaled seconds since start
  double realTime = 0;  // unscaled seconds since start
  float timeScale = 1;  // 0 holds game time, physics and every game-time wait
  float deltaTime = 0;  // scaled step of the current frame (kFixedStep inside a physics step)
  float unscaledDeltaTime = 0;  // real step of the current frame
  int targetFrameRate = -1;     // requested by the game; the front end may honour it
  uint64_t frameCount = 0;      // frames begun since start
  uint64_t physicsStepCount = 0;
  double physicsDebt = 0;  // game time not yet covered by physics steps

  // Starts a frame of `realSeconds` and returns how many physics steps it owes.
  int BeginFrame(double realSeconds);
};

}  // namespace gf
