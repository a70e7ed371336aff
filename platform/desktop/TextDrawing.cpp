#include "platform/desktop/TextDrawing.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "platform/desktop/Paint.h"

namespace gf::desktop {

namespace {

struct TextLine {
  std::string text;
  float width;
};

std::vector<TextLine> WrapText(ImFont* font, float size, const std::string& text, float maxWidth) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = text.substr(start, end - start);
    std::string line;
    size_t pos = 0;
    while (pos <= paragraph.size()) {
      size_t space = paragraph.find(' ', pos);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(pos, space - pos);
      const std::string candidate = line.empty() ? word : line + " " + word;
      const float w = font->CalcTextSizeA(size, FLT_MAX, 0, candidate.c_str()).x;
      if (w > maxWidth && !line.empty()) {
        lines.push_back({line, font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x});
        line = word;
      } else {
        line = candidate;
      }
      pos = space + 1;
    }
    lines.push_back({line, font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x});
    start = end + 1;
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
    dl->AddText(font, size, {x + shadow * 0.6f, y + shadow}, Color({0, 0, 0.05f, 0.55f * color.a}),
                l.text.c_str());
    dl->AddText(font, size, {x, y}, Color(color), l.text.c_str());
    y += lineHeight;
  }
}

}  // namespace gf::desktop
