// Text in a control's box: wrapped at spaces, shrunk until it fits rather than spilling over its
// neighbours, aligned as the control asks, with a soft shadow.
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace gf::desktop {

struct TextLine {
  std::string text;
  float width;
};

// A text wrapped into a box, at the size it takes to fit: its given size, or smaller.
struct FittedText {
  std::vector<TextLine> lines;
  float size = 0;
  bool fits = false;  // false: even the smallest size tried spills over the box
};
FittedText FitText(ImFont* font, const std::string& text, float size, float boxW, float boxH);
// The height its lines take together as drawn.
float LinesHeight(const FittedText& fitted);

// Draws `text` at `size` times the player's text scale, fitted into the box.
void DrawText(ImDrawList* dl, const std::string& text, float size, glm::vec4 color, TextAlign align,
              ImVec2 min, ImVec2 max);

}  // namespace gf::desktop
