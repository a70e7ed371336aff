// Aiming with keys: the aim turns while a key is held, slowly at first and faster the longer it
// is held, stays where it was left, and a third key brings it back to straight ahead.
#pragma once

namespace gf::desktop {

class KeyAim {
 public:
  // Turning speed, in stick units a second: from `kStartRate` the moment a key goes down up to
  // `kTopRate` after `kRampSeconds` of holding it.
  static constexpr float kStartRate = 0.35f;
  static constexpr float kTopRate = 1.6f;
  static constexpr float kRampSeconds = 1.2f;
  // How long the stick stays held after the keys let go, so that the game's next step reads
  // where they left it.
  static constexpr float kSettleSeconds = 0.05f;

  // One frame of the keys: which are held, and whether the centre key went down this frame.
  void Update(float seconds, bool left, bool right, bool centre);
  // Another way of aiming (a drag, a controller) set the aim: the keys go on from there.
  void Follow(float x);

  // Whether the keys want the stick held this frame, and the stick's x while they do.
  bool active() const { return settle_ > 0; }
  float x() const { return x_; }

 private:
  float x_ = 0;
  float held_ = 0;    // seconds the current turn has lasted
  float settle_ = 0;  // seconds left before the stick is let go
};

}  // namespace gf::desktop
