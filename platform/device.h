// The device the game runs on, beyond its screen and speakers: its vibration motor. The front end
// installs what vibrating does there; without one (headless) a vibration is only counted.
#pragma once

#include <functional>

namespace gf {

class Device {
 public:
  using Motor = std::function<void()>;

  // A short buzz, as a phone gives when something big happens in the game.
  void Vibrate();
  void SetMotor(Motor motor) { motor_ = std::move(motor); }
  // How many vibrations the game asked for since the scene began.
  int vibrations() const { return vibrations_; }

 private:
  Motor motor_;
  int vibrations_ = 0;
};

}  // namespace gf
