/*
 * Gives a button its look and click behaviour as either a choice still open or the one already
 * made. MakeSelectable and MakeSelected both set label, colour, size and handlers, so either can
 * be applied over what the other left. The sprite is the exception: only MakeSelected sets it, so
 * a caller puts the default one back itself before marking buttons anew.
 */
#include "collection/CollectionButtons.h"

#include <algorithm>
#include <utility>
#include "game/TextCatalogue.h"

#include "game/SceneObjects.h"
#include "platform/ui.h"
#include "presentation/SoundManager.h"

#include <glm/vec4.hpp>

namespace Collection {

// The sign is tested before the size, so an index of -1 from a record gives null instead of
// reading outside the list.
gf::GameObject* Entry(const std::vector<gf::GameObject*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[index];
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void SetSprite(gf::GameObject& button, const std::string& sprite) {
  if (auto* image = button.GetComponent<gf::UiImage>()) image->sprite = sprite;
}

namespace {
// The chosen entry stands out in gold; the others keep the interface's blue.
constexpr glm::vec4 kSelectableColour{0.16f, 0.45f, 0.95f, 1.0f};
constexpr glm::vec4 kSelectedColour{0.95f, 0.68f, 0.16f, 1.0f};

void SetColour(gf::GameObject& button, glm::vec4 colour) {
  if (auto* image = button.GetComponent<gf::UiImage>()) image->color = colour;
}
}  // namespace

// Button and label are sized separately, and either may lack a rectangle without stopping the
// other.
void SetSize(gf::GameObject& button, glm::vec2 size) {
  if (auto* rect = button.GetComponent<gf::UiRect>()) rect->SetSize(size);
  // The label fills its button, so it follows: the chosen one's text stays centred on its face.
  if (gf::GameObject* label = FindChildLabel(button); label && label != &button)
    if (auto* rect = label->GetComponent<gf::UiRect>()) rect->SetSize(size);
}

// Old handlers go first: the panels rewire the same buttons at every rebuild, and without the
// clearing one click would run a choice several times over.
void Rewire(gf::GameObject& button, std::vector<std::function<void()>> handlers) {
  auto* clickable = button.GetComponent<gf::UiButton>();
  if (!clickable) return;
  clickable->RemoveAllListeners();
  for (auto& handler : handlers) clickable->AddListener(std::move(handler));
}

void MakeSelectable(gf::GameObject& button, std::function<void()> choose) {
  SetSize(button, kSelectableSize);
  SetColour(button, kSelectableColour);
  SetText(FindChildLabel(button), Tr(TextKey::Select));
  Rewire(button, {std::move(choose)});
}

void MakeSelected(gf::GameObject& button, const std::string& sprite) {
  SetText(FindChildLabel(button), Tr(TextKey::Selected));
  SetSprite(button, sprite);
  SetColour(button, kSelectedColour);
  SetSize(button, kSelectedSize);
  Rewire(button, {});
}

void PlayUIClick() {
  SoundManager::Instance().PlayUIClick();
}

}  // namespace Collection
