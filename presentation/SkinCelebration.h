// The moment a ball skin is won: on the alert that says so, the ball itself, large, with its
// name, popping in. Only how the alert looks changes: it shows and hides as the game says, and a
// skin that arrives any other way (a record loaded from the cloud) is not celebrated.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

class DataManager;
class PlayOnlyLook;
namespace gf {
class UiImage;
class UiRect;
class UiText;
}  // namespace gf

class SkinCelebration : public gf::Behaviour {
 public:
  static constexpr float kPopSeconds =
      0.45f;  // of real time: the ball grows past its size and back

  // ---- Set by the scene ----
  gf::GameObject* alert = nullptr;  // the new-ball alert the ball stands on
  // Beside the alert, with its anchor, hidden until a skin is won; kept where they were built
  // against the alert as it moves between home and play. Their looks wait, as the alert's, under
  // the panels that hold play.
  gf::UiImage* ball = nullptr;
  gf::UiText* name = nullptr;
  // Under both, so the name reads over a busy field or the home picture (optional).
  gf::UiImage* plate = nullptr;
  std::vector<PlayOnlyLook*> looks;
  DataManager* record = nullptr;
  std::function<glm::vec4(int skin)> colourOf;
  std::function<std::string(int skin)> nameOf;

  void Start() override;
  void Update() override;

 private:
  void Show(float strength);

  size_t seen_ = 0;  // skins owned when last looked at
  int skin_ = -1;    // the skin being celebrated while the alert shows; -1 for none
  float age_ = 0;
  gf::UiRect* alertRect_ = nullptr;
  gf::UiRect* ballRect_ = nullptr;
  // The parts that keep their place against the alert: the name and the plate.
  std::vector<std::pair<gf::UiRect*, glm::vec2>> followers_;
  glm::vec2 ballFromAlert_{0};
  glm::vec2 restSize_{0};
};
