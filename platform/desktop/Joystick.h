// The play screen's joystick: a round pad with left and right marks and a knob that follows the
// stick.
#pragma once

#include <imgui.h>

#include <glm/glm.hpp>

namespace gf::desktop {

void DrawJoystick(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, glm::vec2 stick, bool held,
                  float scale);

}  // namespace gf::desktop
