/*
 * Sets up the glow and tick that warn of a cube near the red line, and the arrow that marks the
 * cube that ended the game. Each has its component on a scene object of its own and its visuals on
 * the shared canvas, joined by pointers set here. The stage, the main camera and the game-over
 * panel must already exist.
 */
#include "scene/PlayFeedbackScene.h"

#include <array>
#include <string>
#include <utility>

#include "camera/CameraController.h"
#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "presentation/DangerWarning.h"
#include "presentation/LossMarker.h"
#include "scene/GameScene.h"
#include "scene/SceneUi.h"
#include "stage/CubeProducer.h"

namespace {

using gf::GameObject;

constexpr glm::vec4 kDangerRed{1.0f, 0.12f, 0.18f, 0.6f};
constexpr glm::vec4 kMarkRed{1.0f, 0.25f, 0.3f, 1.0f};

void BuildDangerWarning(gf::Scene& scene, GameObject* canvas) {
  auto* warning = scene.CreateObject("DangerWarning")->AddComponent<DangerWarning>();
  warning->cubes = CubeProducer::Instance().CubeCotroller;
  warning->startZ = SceneValues::kRowStartZ;
  warning->lineZ = SceneValues::kWallTriggerZ;
  warning->tickSource = warning->gameObject().AddComponent<gf::AudioSource>("efx");
  warning->tickClip = "danger_tick";
  // Asks for the flag at each call instead of copying it, so a change made during the game counts.
  warning->steady = [] { return CameraController::Instance().reducedMotion; };
  // Each side a glow of three layers, brightest at the very edge.
  constexpr std::array<std::pair<float, float>, 3> kLayers{{{36, 0.35f}, {20, 0.6f}, {8, 1.0f}}};
  // `side` is also the horizontal anchor: 0 is the left edge of the canvas, 1 the right.
  for (const float side : {0.0f, 1.0f})
    for (size_t layer = 0; layer < kLayers.size(); ++layer) {
      const auto [width, weight] = kLayers[layer];
      const std::string name =
          (side < 0.5f ? "DangerEdgeLeft" : "DangerEdgeRight") + std::to_string(layer);
      // The offset moves the centre half a width inwards, +18 on the left and -18 on the right for
      // the 36 wide layer, so every layer starts flush with the edge and all three overlap in the
      // outer 8.
      GameObject* edge = SceneUi::Object(scene, name, canvas, {side, 0.5f},
                                         {(0.5f - side) * width, 0}, {width, 1280}, false);
      auto* image = edge->AddComponent<gf::UiImage>();
      image->color = kDangerRed;
      image->raycastTarget = false;  // taps at the edge still aim
      warning->edges.push_back({image, weight});
    }
}

// Made after the game-over panel, so drawn over it.
void BuildLossMarker(gf::Scene& scene, GameObject* canvas) {
  auto* marker = scene.CreateObject("LossMarker")->AddComponent<LossMarker>();
  marker->panel = GameManager::Instance().GameOverPannel;
  marker->cubes = CubeProducer::Instance().CubeCotroller;
  // Relies on the tag `BuildCameras` gives the main camera; change both together.
  marker->camera = scene.FindWithTag("MainCamera");
  marker->arrow = SceneUi::Label(scene, "LossMarkerArrow", canvas, {0, 0}, {0, 0}, {60, 60},
                                 "\xE2\x96\xBC", 48);
  marker->arrow->GetComponent<gf::UiText>()->color = kMarkRed;
  marker->arrow->SetActive(false);
}

}  // namespace

void BuildPlayFeedback(gf::Scene& scene) {
  GameObject* canvas = SceneUi::Require(scene, "play feedback", "Canvas");
  // Built first, so the arrow is drawn over the edge glow.
  BuildDangerWarning(scene, canvas);
  BuildLossMarker(scene, canvas);
}
