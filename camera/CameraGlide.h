// The rendering camera's glides between the reference poses of the screens, and who holds the
// camera. There is one camera: each glide takes a new number as it begins, and one whose number
// is no longer the latest has been overtaken, so the task that runs it ends at its next wait and
// the screen the camera reaches is the one asked for last. A glide that has reached its screen
// says so; until then the camera is between screens.
#pragma once

#include <functional>
#include <utility>

#include "platform/task.h"

namespace gf {
class GameObject;
}

class CameraGlide {
 public:
  // How a glide's progress grows with its time t, in seconds of game time.
  enum class Curve {
    Logarithmic,  // ln(1 + t) / ln 2.5: fast, then settling
    RootOf2t,     // the square root of 2t
    RootOf3t,     // the square root of 3t
  };
  // The progress after t seconds: 1 or more once the glide has arrived.
  static float Progress(float t, Curve curve);
  // The camera at progress p (0 to 1) between two reference poses. A field of view below zero
  // means the reference's own camera's.
  static void Pose(gf::GameObject& camera, const gf::GameObject& from, const gf::GameObject& to,
                   float fromFov, float toFov, float p);
  // Glides the camera from `from` to `to`, a pose each frame, the references read anew each
  // frame so a moving one is followed; ends a frame after the pose at `to`. `elapsed` is the
  // glide's clock in scaled game time: set to 0 as it begins, left at its last value.
  static gf::Task Glide(gf::GameObject& camera, const gf::GameObject& from,
                        const gf::GameObject& to, float fromFov, float toFov, Curve curve,
                        float& elapsed);

  // A new glide holds the camera from now on.
  unsigned Begin() { return ++begun_; }
  bool IsOvertaken(unsigned glide) const { return glide != begun_; }
  // Awaited by the task that runs a glide: the task ends at the first wait after which a newer
  // glide has begun, after `onStop`.
  gf::StopIf EndsWhenOvertaken(unsigned glide, std::function<void()> onStop = {}) const {
    return {[this, glide] { return IsOvertaken(glide); }, std::move(onStop)};
  }
  // The glide has reached its screen.
  void Arrive(unsigned glide) { arrived_ = glide; }
  bool BetweenScreens() const { return arrived_ != begun_; }

 private:
  unsigned begun_ = 0;
  unsigned arrived_ = 0;
};
