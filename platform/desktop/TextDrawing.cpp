/*
 * Lays out and draws a text in a box. Each attempt wraps the text at the current size and measures
 * its lines, and a smaller size wraps afresh, since more words may then fit on a line. The last
 * lines are centred in height and drawn from the top down.
 */
#include "platform/desktop/TextDrawing.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

#include "platform/desktop/Paint.h"
#include "platform/desktop/TextWrap.h"

namespace gf::desktop {

namespace {

struct TextLine {
  std::string text;
  float width;
};

std::vector<TextLine> WrapText(ImFont* font, float size, const std::string& text, float maxWidth) {
  const auto width = [font, size](const std::string& s) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, s.c_str()).x;
  };
  std::vector<TextLine> lines;
  for (std::string& line : WrapLines(text, maxWidth, width)) {
    const float w = width(line);
    lines.push_back({std::move(line), w});
  }
  return lines;
}

}  // namespace

void DrawText(ImDrawList* dl, const std::string& text, float size, glm::vec4 color, TextAlign align,
              ImVec2 min, ImVec2 max) {
  ImFont* font = ImGui::GetFont();
  const float boxW = max.x - min.x, boxH = max.y - min.y;
  std::vector<TextLine> lines;
  // Shrinks a text that does not fit its box rather than letting it spill over its neighbours.
  for (int attempt = 0; attempt < 8; ++attempt) {
    lines = WrapText(font, size, text, std::max(boxW, 1.0f));
    float widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    // Both limits have a little slack: two lines at size 20 take 44 units, which a box 42 high
    // still accepts (up to 44.1). Below size 10 the lines are kept even if they spill.
    if ((static_cast<float>(lines.size()) * size * 1.1f <= boxH * 1.05f &&
         widest <= boxW * 1.02f) ||
        size < 10)
      break;
    size *= 0.88f;
  }
  const float lineHeight = size * 1.1f;
  float y =
      (min.y + max.y) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f + size * 0.05f;
  const float shadow = std::max(1.0f, size * 0.06f);
  for (const TextLine& l : lines) {
    float x = min.x;
    if (align == TextAlign::Center) x = (min.x + max.x - l.width) * 0.5f;
    if (align == TextAlign::Right) x = max.x - l.width;
    // The shadow goes first so that the letters cover it, and its alpha follows the text's so that
    // both fade together.
    dl->AddText(font, size, {x + shadow * 0.6f, y + shadow}, Color({0, 0, 0.05f, 0.55f * color.a}),
                l.text.c_str());
    dl->AddText(font, size, {x, y}, Color(color), l.text.c_str());
    y += lineHeight;
  }
}

}  // namespace gf::desktop
