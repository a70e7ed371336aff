/*
 * Paints panels, buttons and picture tiles into an ImGui draw list as shapes laid over each other.
 * Later shapes cover earlier ones, so the order of the calls matters. Radii and insets follow
 * `scale` or the box's own sides, and outlines never get thinner than 1.
 */
#include "platform/desktop/ControlFaces.h"

#include <algorithm>

#include "platform/desktop/IconShapes.h"
#include "platform/desktop/Paint.h"

namespace gf::desktop {

namespace {

// A rounded rect lying under an opaque face shows only below `hiddenAbove` (the face's lower
// corners start there), so the rest of it, most of its blended pixels, is left out. One pixel
// above that line is kept so the edges' soft fringes blend over the same colours as before.
void DrawBehindOpaqueFace(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 color, float radius,
                          float hiddenAbove) {
  // When the top is cut off, the new upper corners lie under the face and stay square; rounding
  // them there would change the visible sides.
  const float top = std::max(a.y, hiddenAbove - 1);
  dl->AddRectFilled({a.x, top}, b, color, radius,
                    top > a.y ? ImDrawFlags_RoundCornersBottom : ImDrawFlags_RoundCornersAll);
}

}  // namespace

void DrawPanel(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale) {
  // The quarter-side limits keep small panels from turning into pills.
  const float radius = std::min({28 * scale, (b.x - a.x) * 0.25f, (b.y - a.y) * 0.25f});
  dl->AddRectFilled(a, b, Color(color), radius);
  if (color.a > 0.5f)
    dl->AddRect(a, b, Color(Lighter(color, 0.35f), 0.55f), radius, 0, std::max(1.0f, 2 * scale));
}

void DrawButtonFace(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale, bool pressed,
                    bool enabled) {
  // A disabled button loses its own colour but keeps its alpha, so a faded one stays faded.
  if (!enabled) color = glm::vec4(glm::vec3(0.35f, 0.37f, 0.42f), color.a);
  const float depth = std::max(2.0f, 7 * scale);
  const float radius = std::min(26 * scale, (b.y - a.y) * 0.32f);
  // At scale 1 the depth is 7: a pressed face sinks 4.9 and leaves 2.1 of the darker base showing.
  const float lift = pressed ? depth * 0.7f : 0;
  // Only an opaque face can hide the cut. For a translucent one `a.y` is passed, which draws the
  // whole base.
  DrawBehindOpaqueFace(dl, {a.x, a.y + depth}, {b.x, b.y + depth}, Color(Darker(color, 0.5f)),
                       radius, color.a >= 1 ? b.y - radius : a.y);
  const ImVec2 ta{a.x, a.y + lift}, tb{b.x, b.y + lift};
  dl->AddRectFilled(ta, tb, Color(pressed ? Darker(color, 0.12f) : color), radius);
  // A faint shine over the upper part of the face, at most half its height; it is placed from
  // `ta`, so it sinks with the face.
  dl->AddRectFilled({ta.x + 3 * scale, ta.y + 3 * scale},
                    {tb.x - 3 * scale, ta.y + std::min((tb.y - ta.y) * 0.5f, 44 * scale)},
                    Color({1, 1, 1, 0.13f * color.a}), radius * 0.8f, ImDrawFlags_RoundCornersTop);
  dl->AddRect(ta, tb, Color(Lighter(color, 0.4f), 0.8f), radius, 0, std::max(1.0f, 2 * scale));
}

void DrawSpriteTile(ImDrawList* dl, ImVec2 a, ImVec2 b, IconChoice choice, glm::vec4 color,
                    float fill, float scale) {
  const Icon icon = choice.main;
  // White stands for no tint: the icon's accent colour is used instead, with the caller's alpha.
  const glm::vec4 tile = IsWhite(color) ? glm::vec4(glm::vec3(AccentFor(icon)), color.a) : color;
  const float w = b.x - a.x, h = b.y - a.y;
  const bool clipped = fill < 0.999f;
  // The clip cuts tile, icon and badge alike. A 100x100 tile at fill 0.3 shows its lowest 30; a
  // 200x100 one shows its left 60.
  if (clipped) {
    // A wide picture fills from the left, any other from the bottom.
    if (w > h * 1.5f)
      dl->PushClipRect(a, {a.x + w * fill, b.y}, true);
    else
      dl->PushClipRect({a.x, b.y - h * fill}, b, true);
  }
  const float radius = std::min(w, h) * 0.2f;
  dl->AddRectFilled(a, b, Color(Darker(tile, 0.25f)), radius);
  // Stops 8% of the shorter side above the bottom, so the darker tile beneath shows as a lip.
  dl->AddRectFilled(a, {b.x, b.y - std::min(w, h) * 0.08f}, Color(tile), radius);
  dl->AddRect(a, b, Color(Lighter(tile, 0.45f), 0.9f), radius, 0, std::max(1.0f, 2 * scale));
  const float r = std::min(w, h) * 0.34f;
  // Raised a little to sit centred on the face above that lip.
  const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f - std::min(w, h) * 0.03f};
  // The icon's shadow, offset down and right, has to come before the white icon.
  DrawIconShape({dl, {c.x + r * 0.06f, c.y + r * 0.08f}, r, Color({0, 0, 0.1f, 0.35f * color.a})},
                icon);
  DrawIconShape({dl, c, r, Color({1, 1, 1, color.a})}, icon);
  if (choice.badge != Icon::None) {
    const float br = std::min(w, h) * 0.17f;
    // The centre lies 1.05 radii in from the upper right corner, which keeps the disc itself
    // within the tile.
    const ImVec2 bc{b.x - br * 1.05f, a.y + br * 1.05f};
    dl->AddCircleFilled(bc, br * 1.12f, Color({0.05f, 0.05f, 0.12f, 0.5f * color.a}), 24);
    dl->AddCircleFilled(bc, br, Color(AccentFor(choice.badge), color.a), 24);
    dl->AddCircle(bc, br, Color({1, 1, 1, 0.9f * color.a}), 24, std::max(1.0f, 2 * scale));
    DrawIconShape({dl, bc, br * 0.62f, Color({1, 1, 1, color.a})}, choice.badge);
  }
  // ImGui's clip rects form a stack, so the pop runs under the same condition as the push.
  if (clipped) dl->PopClipRect();
}

}  // namespace gf::desktop
