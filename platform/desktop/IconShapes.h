// The pictures themselves: simple shapes drawn with ImGui, and the colour each picture's tile
// takes when the control asks for none.
#pragma once

#include <imgui.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/desktop/LookTypes.h"

namespace gf::desktop {

// Draws in a box of half-size r around c, y down.
struct Pen {
  ImDrawList* dl;
  ImVec2 c;
  float r;
  ImU32 col;
  ImVec2 P(float x, float y) const { return {c.x + x * r, c.y + y * r}; }
  float W(float w) const { return std::max(1.5f, w * r); }
};

void DrawIconShape(const Pen& p, Icon icon);
glm::vec4 AccentFor(Icon icon);

}  // namespace gf::desktop
