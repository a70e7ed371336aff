// Small helpers for the scene references that behaviours hold.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/scene.h"
#include "platform/ui.h"

// Sets the text of a label (or of a button's label); a warning if the object has none.
using gf::SetText;
// The first object at or under `panel` that carries a text label.
gf::GameObject* FindChildLabel(gf::GameObject& panel);

// A scene reference the code needs is missing: the scene is broken, so stop at start-up, loudly.
[[noreturn]] void FailConfiguration(std::string_view owner, std::string_view reference);
void RequireReferences(std::string_view owner,
                       std::initializer_list<std::pair<const char*, const gf::GameObject*>> refs);
