#include "scene/PlayFeedbackScene.h"

#include "camera/CameraController.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "presentation/DangerWarning.h"
#include "scene/GameScene.h"
#include "scene/SceneUi.h"
#include "stage/CubeProducer.h"

namespace {

using gf::GameObject;

constexpr glm::vec4 kDangerRed{1.0f, 0.12f, 0.18f, 0.6f};
constexpr float kEdgeWidth = 28;  // reference pixels: seen at the edge of the eye, not over play

}  // namespace

void BuildPlayFeedback(gf::Scene& scene) {
  GameObject* canvas = SceneUi::Require(scene, "play feedback", "Canvas");
  auto* warning = scene.CreateObject("DangerWarning")->AddComponent<DangerWarning>();
  warning->cubes = CubeProducer::Instance().CubeCotroller;
  warning->startZ = SceneValues::kRowStartZ;
  warning->lineZ = SceneValues::kWallTriggerZ;
  warning->tickSource = warning->gameObject().AddComponent<gf::AudioSource>("efx");
  warning->tickClip = "danger_tick";
  warning->steady = [] { return CameraController::Instance().reducedMotion; };
  for (const float side : {0.0f, 1.0f}) {
    GameObject* edge =
        SceneUi::Object(scene, side < 0.5f ? "DangerEdgeLeft" : "DangerEdgeRight", canvas,
                        {side, 0.5f}, {(0.5f - side) * kEdgeWidth, 0}, {kEdgeWidth, 1280}, false);
    auto* image = edge->AddComponent<gf::UiImage>();
    image->color = kDangerRed;
    image->raycastTarget = false;  // taps at the edge still aim
    warning->edges.push_back(image);
  }
}
