// Text in a control's box: wrapped at spaces, shrunk until it fits rather than spilling over its
// neighbours, aligned as the control asks, with a soft shadow.
#pragma once

#include <imgui.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace gf::desktop {

void DrawText(ImDrawList* dl, const std::string& text, float size, glm::vec4 color, TextAlign align,
              ImVec2 min, ImVec2 max);

}  // namespace gf::desktop
