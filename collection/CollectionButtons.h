// What the skin and turret panels do to one of their buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene.h"

namespace Collection {

inline constexpr glm::vec2 kSelectableSize{300, 96};
// The chosen entry's button keeps the others' size: narrower and taller on the same centre, its
// edges stood off the column and reached into the rows beside it, which read as out of line.
inline constexpr glm::vec2 kSelectedSize = kSelectableSize;

// The entry of `list` at `index`, or null when a damaged record names no entry there.
gf::GameObject* Entry(const std::vector<gf::GameObject*>& list, int index);
bool Contains(const std::vector<int>& list, int value);

void SetSprite(gf::GameObject& button, const std::string& sprite);
void SetSize(gf::GameObject& button, glm::vec2 size);
// Clears the button's click handlers and gives it `handlers`, in order.
void Rewire(gf::GameObject& button, std::vector<std::function<void()>> handlers);
// A selectable entry: "Select" at 300 x 96, clicking chooses it.
void MakeSelectable(gf::GameObject& button, std::function<void()> choose);
// The chosen entry: "Selected" in `sprite`, in the selectable's place; clicking it does nothing.
void MakeSelected(gf::GameObject& button, const std::string& sprite);
// The interface click every choice makes.
void PlayUIClick();

}  // namespace Collection
