// Keeps a piece of the play screen (the aiming arrows and words, the pause button, the joystick,
// the aim lines) out of sight while a screen that is not play covers the field — home, the load
// question, a skill choice, pause, game over — without hiding the object the game shows and
// hides: only its texts, pictures, lines and trails, its own and its children's, fade out, and
// back in when play returns. A solid shape cannot fade: it is hidden while covered (a weapon
// frozen under a panel would glow through it).
#pragma once

#include <utility>
#include <vector>

#include "platform/scene.h"

namespace gf {
class LineRenderer;
class MeshRenderer;
class TrailRenderer;
class UiImage;
class UiText;
}  // namespace gf

class PlayOnlyLook : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  std::vector<gf::GameObject*> screens;  // while any of these is shown the object is not drawn
  // The object is drawn only while each of these is shown too (a hint beside its control, the
  // joystick with the field it aims at).
  std::vector<gf::GameObject*> companions;
  // How strongly it is drawn when it is not covered, from 0 to 1 (set by others: a hint fades
  // for a player who no longer needs it).
  float fade = 1;

  void Start() override;
  void Update() override;

 private:
  void Collect(gf::GameObject& object);

  // Each text and picture with the opacity it has when shown.
  std::vector<std::pair<gf::UiText*, float>> texts_;
  std::vector<std::pair<gf::UiImage*, float>> images_;
  std::vector<std::pair<gf::LineRenderer*, float>> lines_;
  std::vector<std::pair<gf::TrailRenderer*, float>> trails_;
  std::vector<std::pair<gf::MeshRenderer*, bool>> meshes_;
};
