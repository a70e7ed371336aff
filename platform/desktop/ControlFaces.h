// The faces of the controls: panels, raised buttons that sink when pressed, and picture tiles
// for sprite names.
#pragma once

#include <imgui.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/desktop/LookTypes.h"

namespace gf::desktop {

void DrawPanel(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale);
void DrawButtonFace(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale, bool pressed,
                    bool enabled);
// The sprite's picture on a tile in its colour (the picture's own colour for white), filled to
// `fill` as an image fills.
void DrawSpriteTile(ImDrawList* dl, ImVec2 a, ImVec2 b, IconChoice choice, glm::vec4 color,
                    float fill, float scale);

}  // namespace gf::desktop
