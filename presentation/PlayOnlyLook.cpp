/*
 * Scales how strongly an object and its descendants are drawn, without switching them active or
 * inactive. The start walks the tree once and records each drawn component with its alpha or
 * visibility; each update then works out the current look from that record, `fade`, the covering
 * screens and the companions.
 */
#include "presentation/PlayOnlyLook.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/ui.h"

void PlayOnlyLook::Start() {
  Collect(gameObject());
}

void PlayOnlyLook::Collect(gf::GameObject& object) {
  if (auto* text = object.GetComponent<gf::UiText>()) texts_.emplace_back(text, text->color.a);
  if (auto* image = object.GetComponent<gf::UiImage>()) images_.emplace_back(image, image->color.a);
  if (auto* line = object.GetComponent<gf::LineRenderer>())
    lines_.emplace_back(line, line->color.a);
  if (auto* trail = object.GetComponent<gf::TrailRenderer>())
    trails_.emplace_back(trail, trail->color.a);
  if (auto* mesh = object.GetComponent<gf::MeshRenderer>())
    meshes_.emplace_back(mesh, mesh->visible);
  for (gf::GameObject* child : object.children()) Collect(*child);
}

void PlayOnlyLook::Update() {
  const bool covered =
      std::any_of(screens.begin(), screens.end(),
                  [](const gf::GameObject* s) { return s && s->activeInHierarchy(); }) ||
      std::any_of(companions.begin(), companions.end(),
                  [](const gf::GameObject* c) { return c && !c->activeInHierarchy(); });
  const float strength = covered ? 0.0f : fade;
  // Scaled from the recorded alpha, not the current one, so frames do not compound: 0.8 at
  // strength 0.5 stays 0.4.
  for (auto& [text, shown] : texts_) text->color.a = shown * strength;
  for (auto& [image, shown] : images_) image->color.a = shown * strength;
  for (auto& [line, shown] : lines_) line->color.a = shown * strength;
  for (auto& [trail, shown] : trails_) trail->color.a = shown * strength;
  // A mesh is switched, not faded: it stays fully visible until the strength reaches 0.
  for (auto& [mesh, shown] : meshes_) mesh->visible = shown && strength > 0;
}
