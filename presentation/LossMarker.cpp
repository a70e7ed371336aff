#include "presentation/LossMarker.h"

#include "look/MaterialProperties.h"
#include "platform/look/scene_look.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {
constexpr float kAbove = 46;  // reference pixels from the cube's top to the arrow's centre

bool Overlap(const gf::UiBox& a, const gf::UiBox& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Whether a control shown under `object` takes any of `box`.
bool AControlCovers(const gf::GameObject& object, const gf::UiBox& box) {
  for (const gf::GameObject* child : object.children()) {
    if (!child->activeInHierarchy()) continue;
    const auto* rect = child->GetComponent<gf::UiRect>();
    if (rect && child->GetComponent<gf::UiButton>() && Overlap(rect->Box(), box)) return true;
    if (AControlCovers(*child, box)) return true;
  }
  return false;
}
}  // namespace

glm::mat4 LayoutProjection(const gf::GameObject& camera) {
  const auto* lens = camera.GetComponent<gf::CameraComponent>();
  gf::look::CameraView view;
  view.position = camera.position();
  view.rotation = camera.rotation();
  view.fieldOfView = lens->fieldOfView;
  view.nearClip = lens->nearClip;
  view.farClip = lens->farClip;
  return view.Projection(gf::kUiReferenceWidth / gf::kUiReferenceHeight) * view.View();
}

const gf::GameObject* LossMarker::MarkedCube() const {
  if (!cubes) return nullptr;
  for (const gf::GameObject* cube : cubes->children()) {
    if (!cube->activeInHierarchy()) continue;
    const auto* mesh = cube->GetComponentInChildren<gf::MeshRenderer>();
    if (mesh && mesh->material && mesh->material->GetFloat(MaterialProperties::kLossMark) > 0)
      return cube;
  }
  return nullptr;
}

void LossMarker::Update() {
  if (!arrow) return;
  const gf::GameObject* cube = panel && panel->activeInHierarchy() ? MarkedCube() : nullptr;
  const auto* lens = camera ? camera->GetComponent<gf::CameraComponent>() : nullptr;
  auto* rect = arrow->GetComponent<gf::UiRect>();
  if (!cube || !lens || !rect) {
    if (arrow->activeSelf()) arrow->SetActive(false);
    return;
  }
  // Where the top of the cube is on the reference layout, as the front end projects it.
  const glm::vec2 layout(gf::kUiReferenceWidth, gf::kUiReferenceHeight);
  const glm::vec4 clip =
      LayoutProjection(*camera) * glm::vec4(cube->position() + glm::vec3(0, 0.5f, 0), 1);
  if (clip.w <= 0) return;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  rect->offset = (ndc * 0.5f + 0.5f) * layout + glm::vec2(0, kAbove);
  // Over one of the panel's buttons the arrow would read as part of the button: the cube's own
  // red glow shows the way then.
  const bool show = !AControlCovers(*panel, rect->Box());
  if (arrow->activeSelf() != show) arrow->SetActive(show);
}
