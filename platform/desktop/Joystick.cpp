/*
 * Draws the joystick from plain discs and triangles, back to front: pad, rings, the two side
 * marks, then the knob. It keeps no state; the box, the stick reading and whether it is held come
 * from the caller.
 */
#include "platform/desktop/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/Paint.h"

namespace gf::desktop {

void DrawJoystick(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, glm::vec2 stick, bool held,
                  float scale) {
  const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  dl->AddCircleFilled(c, r, Color({0.02f, 0.04f, 0.12f, 0.45f}), 64);
  dl->AddCircleFilled(c, r, Color(color, 0.6f), 64);
  dl->AddCircle(c, r, Color({0.5f, 0.85f, 1.0f, 0.7f}), 64, std::max(1.5f, 3 * scale));
  dl->AddCircle(c, r * 0.62f, Color({0.5f, 0.85f, 1.0f, 0.25f}), 48, std::max(1.0f, 2 * scale));
  // Only left and right: the stick aims sideways and nothing else.
  for (int i = 0; i < 4; i += 2) {
    // i takes the values 0 and 2, so the angles are 0 and kPi: right, then left.
    const float ang = static_cast<float>(i) * kPi / 2;
    const ImVec2 d{std::cos(ang), std::sin(ang)};
    const ImVec2 tip{c.x + d.x * r * 0.9f, c.y + d.y * r * 0.9f};
    const ImVec2 base{c.x + d.x * r * 0.76f, c.y + d.y * r * 0.76f};
    // The direction turned by a quarter, which gives the half-width of the mark's base.
    const ImVec2 side{-d.y * r * 0.09f, d.x * r * 0.09f};
    dl->AddTriangleFilled(tip, {base.x + side.x, base.y + side.y},
                          {base.x - side.x, base.y - side.y}, Color({0.6f, 0.9f, 1.0f, 0.7f}));
  }
  // The stick's y grows upwards and the screen's downwards, hence the minus. At full sideways tilt
  // the knob's disc reaches 0.55 + 0.36 = 0.91 of the radius and stays on the pad.
  const ImVec2 knob{c.x + stick.x * r * 0.55f, c.y - stick.y * r * 0.55f};
  const float kr = r * 0.36f;
  dl->AddCircleFilled(knob, kr * 1.35f, Color({0.3f, 0.8f, 1.0f, held ? 0.3f : 0.12f}), 40);
  dl->AddCircleFilled({knob.x, knob.y + kr * 0.12f}, kr, Color({0.05f, 0.2f, 0.4f, 0.8f}), 40);
  dl->AddCircleFilled(
      knob, kr,
      Color(held ? glm::vec4(0.7f, 0.95f, 1.0f, 1) : glm::vec4(0.88f, 0.93f, 1.0f, 0.95f)), 40);
  dl->AddCircle(knob, kr * 0.7f, Color({0.35f, 0.7f, 1.0f, 0.6f}), 32, std::max(1.0f, 2 * scale));
}

}  // namespace gf::desktop
