/*
 * Fits a text into a box by wrapping it and shrinking it until its lines fit, then draws each line
 * over its own shadow. Measuring goes through the same fitting as drawing, but only drawing
 * applies the player's text scale. The measuring half owns an ImGui context, and its queries
 * select that context first because ImGui works on one global current context.
 */
#include "platform/desktop/TextDrawing.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop/Fonts.h"
#include "platform/desktop/Paint.h"
#include "platform/desktop/TextMeasure.h"
#include "platform/desktop/TextWrap.h"

namespace gf::desktop {

namespace {

// A line's height, for the size of its letters.
constexpr float kLineSpacing = 1.1f;

std::vector<TextLine> WrapText(ImFont* font, float size, const std::string& text, float maxWidth) {
  // FLT_MAX and 0 turn off ImGui's own width limit and wrapping, so this is the full width of the
  // line.
  const auto width = [font, size](const std::string& s) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, s.c_str()).x;
  };
  std::vector<TextLine> lines;
  for (std::string& line : WrapLines(text, maxWidth, width)) {
    // Measured before the move below takes the string away.
    const float w = width(line);
    lines.push_back({std::move(line), w});
  }
  return lines;
}

}  // namespace

float LinesHeight(const FittedText& fitted) {
  return static_cast<float>(fitted.lines.size()) * fitted.size * kLineSpacing;
}

FittedText FitText(ImFont* font, const std::string& text, float size, float boxW, float boxH) {
  FittedText fitted;
  // Shrinks a text that does not fit its box rather than letting it spill over its neighbours.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // A box narrower than its margins can arrive here with a width of zero or less; wrapping still
    // gets a positive one, while the check below uses the real width.
    fitted.lines = WrapText(font, size, text, std::max(boxW, 1.0f));
    fitted.size = size;
    float widest = 0;
    for (const TextLine& l : fitted.lines) widest = std::max(widest, l.width);
    fitted.fits = LinesHeight(fitted) <= boxH * 1.05f && widest <= boxW * 1.02f;
    // Stops at the first size tried below 10, so 20 goes through 17.6, 15.5, 13.6, 12.0 and 10.6
    // to 9.3. Eight tries are the other limit: 100 ends near 41. The lines and size returned
    // always belong to the same try.
    if (fitted.fits || size < 10) break;
    size *= 0.88f;
  }
  return fitted;
}

void DrawText(ImDrawList* dl, const std::string& text, float size, glm::vec4 color, TextAlign align,
              ImVec2 min, ImVec2 max) {
  ImFont* font = ImGui::GetFont();
  FittedText fitted = FitText(font, text, size * UiTextScale(), max.x - min.x, max.y - min.y);
  const std::vector<TextLine>& lines = fitted.lines;
  size = fitted.size;
  const float lineHeight = size * kLineSpacing;
  // Centres the block, so a text too tall spills equally above and below.
  float y = (min.y + max.y) * 0.5f - LinesHeight(fitted) * 0.5f + size * 0.05f;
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

namespace gf::desktop {

struct TextMeasure::State {
  ImGuiContext* context = nullptr;
  ImGuiContext* before = nullptr;
  FontAtlas atlas;
};

TextMeasure::TextMeasure(const Scene& scene, glm::vec2 windowSize)
    : state_(std::make_unique<State>()) {
  state_->before = ImGui::GetCurrentContext();
  state_->context = ImGui::CreateContext();
  state_->atlas.Start(scene, windowSize);
}

TextMeasure::~TextMeasure() {
  // The context that was current at construction comes back, so it has to outlive this object.
  ImGui::DestroyContext(state_->context);
  ImGui::SetCurrentContext(state_->before);
}

TextMeasure::Fit TextMeasure::FitLabel(const std::string& text, float size, glm::vec2 box) const {
  ImGui::SetCurrentContext(state_->context);
  // The margin of 4 on either side that the drawing leaves.
  const FittedText fitted = FitText(ImGui::GetIO().Fonts->Fonts[0], text, size, box.x - 8, box.y);
  return {fitted.size, fitted.fits, LinesHeight(fitted)};
}

bool TextMeasure::Refresh(const Scene& scene, glm::vec2 windowSize) {
  ImGui::SetCurrentContext(state_->context);
  return state_->atlas.Update(scene, windowSize);
}

bool TextMeasure::HasLetter(uint32_t codePoint) const {
  ImGui::SetCurrentContext(state_->context);
  return state_->atlas.Has(codePoint);
}

}  // namespace gf::desktop
