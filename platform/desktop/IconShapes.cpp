/*
 * Draws each interface picture as a few filled shapes and strokes on an ImGui draw list, and picks
 * a tile colour for it. DrawIconShape chooses the shapes by Icon, handing the longer ones to
 * helpers, while AccentFor only looks up a colour and draws nothing. Coordinates are fractions of
 * the Pen's half-size r around its centre with y down, so (0, -1) is the top middle at any size.
 * Nothing is kept between calls, and later shapes cover earlier ones, so the order of calls within
 * a picture matters.
 */
#include "platform/desktop/IconShapes.h"

#include <array>
#include <cmath>

#include "platform/desktop/Paint.h"

namespace gf::desktop {

namespace {

// Ten points 36 degrees apart alternate between radius 0.9 and 0.38, starting at -kPi / 2, which
// is straight up with y down. At scale 1, point 0 is (0, -0.9) and point 1 about (0.22, -0.31).
void DrawStar(const Pen& p, float scale) {
  std::array<ImVec2, 10> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float rad = (i % 2 ? 0.38f : 0.9f) * scale;
    pts[i] = p.P(std::cos(a) * rad, std::sin(a) * rad);
  }
  // The outline is concave, so it is filled as a fan of triangles from the centre; the % 10 joins
  // point 9 back to point 0.
  for (int i = 0; i < 10; ++i) p.dl->AddTriangleFilled(p.c, pts[i], pts[(i + 1) % 10], p.col);
}

// Two circles make the lobes and a triangle the point. At the triangle's top edge, y = -0.06, the
// circles reach out to about 0.65, so its corners at 0.66 carry on their sides without a visible
// step.
void DrawHeart(const Pen& p) {
  p.dl->AddCircleFilled(p.P(-0.32f, -0.2f), 0.36f * p.r, p.col, 24);
  p.dl->AddCircleFilled(p.P(0.32f, -0.2f), 0.36f * p.r, p.col, 24);
  p.dl->AddTriangleFilled(p.P(-0.66f, -0.06f), p.P(0.66f, -0.06f), p.P(0, 0.72f), p.col);
}

// A bolt is concave, so it is filled as two triangles, the lower being the upper turned by half a
// turn (each x and y negated), with a thin slanted quad closing the middle where they meet.
void DrawBolt(const Pen& p) {
  const ImVec2 top[] = {p.P(0.15f, -0.85f), p.P(-0.45f, 0.12f), p.P(0.02f, 0.12f)};
  const ImVec2 bottom[] = {p.P(-0.15f, 0.85f), p.P(0.45f, -0.12f), p.P(-0.02f, -0.12f)};
  p.dl->AddConvexPolyFilled(top, 3, p.col);
  p.dl->AddConvexPolyFilled(bottom, 3, p.col);
  p.dl->AddQuadFilled(p.P(-0.1f, 0.12f), p.P(0.02f, 0.12f), p.P(0.1f, -0.12f), p.P(-0.02f, -0.12f),
                      p.col);
}

void DrawSpeaker(const Pen& p, bool muted) {
  p.dl->AddRectFilled(p.P(-0.7f, -0.22f), p.P(-0.35f, 0.22f), p.col);
  p.dl->AddQuadFilled(p.P(-0.4f, -0.22f), p.P(0.05f, -0.6f), p.P(0.05f, 0.6f), p.P(-0.4f, 0.22f),
                      p.col);
  // The cross takes the room of the sound waves, so the muted speaker returns before they are
  // drawn.
  if (muted) {
    p.dl->AddLine(p.P(0.25f, -0.3f), p.P(0.75f, 0.3f), p.col, p.W(0.14f));
    p.dl->AddLine(p.P(0.25f, 0.3f), p.P(0.75f, -0.3f), p.col, p.W(0.14f));
    return;
  }
  // Each wave spans 0.8 radians, about 46 degrees, either side of straight right, centred on the
  // cone's mouth. PathStroke also empties the path, which keeps the second arc from being joined
  // to the first.
  for (float rad : {0.35f, 0.62f}) {
    p.dl->PathArcTo(p.P(0.05f, 0), rad * p.r, -0.8f, 0.8f, 16);
    p.dl->PathStroke(p.col, 0, p.W(0.1f));
  }
}

// A pair of quavers; struck through when the music is off.
void DrawMusic(const Pen& p, bool off) {
  p.dl->AddCircleFilled(p.P(-0.45f, 0.45f), 0.22f * p.r, p.col, 20);
  p.dl->AddCircleFilled(p.P(0.4f, 0.32f), 0.22f * p.r, p.col, 20);
  // Each stem stands just inside the right edge of its note head: the first head ends at -0.45 +
  // 0.22 = -0.23 and its stem is at -0.26. The beam below starts from the same two stem tops, so
  // moving a stem means moving the beam.
  p.dl->AddLine(p.P(-0.26f, 0.45f), p.P(-0.26f, -0.55f), p.col, p.W(0.12f));
  p.dl->AddLine(p.P(0.59f, 0.32f), p.P(0.59f, -0.68f), p.col, p.W(0.12f));
  p.dl->AddQuadFilled(p.P(-0.32f, -0.55f), p.P(0.65f, -0.68f), p.P(0.65f, -0.45f),
                      p.P(-0.32f, -0.32f), p.col);
  if (off) p.dl->AddLine(p.P(-0.8f, -0.8f), p.P(0.8f, 0.8f), p.col, p.W(0.14f));
}

void DrawClock(const Pen& p) {
  p.dl->AddCircle(p.c, 0.72f * p.r, p.col, 32, p.W(0.14f));
  p.dl->AddLine(p.c, p.P(0, -0.5f), p.col, p.W(0.12f));
  p.dl->AddLine(p.c, p.P(0.35f, 0.1f), p.col, p.W(0.12f));
}

// The six points are convex and run clockwise on screen, as ImGui's anti-aliased convex fill
// expects; keep both when changing the outline.
void DrawShield(const Pen& p) {
  const ImVec2 pts[] = {p.P(0, -0.8f), p.P(0.68f, -0.5f), p.P(0.6f, 0.2f),
                        p.P(0, 0.85f), p.P(-0.6f, 0.2f),  p.P(-0.68f, -0.5f)};
  p.dl->AddConvexPolyFilled(pts, 6, p.col);
}

void DrawRocket(const Pen& p) {
  const ImVec2 body[] = {p.P(0, -0.85f), p.P(0.25f, -0.45f), p.P(0.25f, 0.45f), p.P(-0.25f, 0.45f),
                         p.P(-0.25f, -0.45f)};
  p.dl->AddConvexPolyFilled(body, 5, p.col);
  p.dl->AddTriangleFilled(p.P(-0.25f, 0.1f), p.P(-0.55f, 0.6f), p.P(-0.25f, 0.45f), p.col);
  p.dl->AddTriangleFilled(p.P(0.25f, 0.1f), p.P(0.25f, 0.45f), p.P(0.55f, 0.6f), p.col);
  // The flame keeps its own opaque orange whatever the pen's colour, and starts at 0.5, a little
  // below the body's end at 0.45.
  p.dl->AddTriangleFilled(p.P(-0.15f, 0.5f), p.P(0.15f, 0.5f), p.P(0, 0.9f),
                          IM_COL32(255, 170, 60, 255));
}

void DrawRestart(const Pen& p) {
  // The arc runs from -63 to 243 degrees, a sweep of 306, which leaves a gap of 54 degrees centred
  // on the top.
  p.dl->PathArcTo(p.c, 0.6f * p.r, -kPi * 0.35f, kPi * 1.35f, 28);
  p.dl->PathStroke(p.col, 0, p.W(0.16f));
  // This is the arc's starting end, about (0.27, -0.53), where the arrowhead sits. It is already
  // in pixels, so the offsets below are scaled by r directly and must not go through P again.
  const ImVec2 tip = p.P(std::cos(-kPi * 0.35f) * 0.6f, std::sin(-kPi * 0.35f) * 0.6f);
  p.dl->AddTriangleFilled({tip.x - 0.3f * p.r, tip.y - 0.2f * p.r},
                          {tip.x + 0.2f * p.r, tip.y - 0.3f * p.r},
                          {tip.x + 0.05f * p.r, tip.y + 0.25f * p.r}, p.col);
}

void DrawGear(const Pen& p) {
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4;
    p.dl->AddLine(p.P(std::cos(a) * 0.4f, std::sin(a) * 0.4f),
                  p.P(std::cos(a) * 0.8f, std::sin(a) * 0.8f), p.col, p.W(0.24f));
  }
  // The ring covers radii 0.34 to 0.56, so it hides the inner ends of the teeth, which start at
  // 0.4, and leaves the hub open.
  p.dl->AddCircle(p.c, 0.45f * p.r, p.col, 24, p.W(0.22f));
}

void DrawCrown(const Pen& p) {
  const ImVec2 pts[] = {p.P(-0.75f, 0.45f), p.P(-0.75f, -0.45f), p.P(-0.38f, -0.05f),
                        p.P(0, -0.65f),     p.P(0.38f, -0.05f),  p.P(0.75f, -0.45f),
                        p.P(0.75f, 0.45f)};
  // The zigzag outline is concave, so each of the three teeth is its own triangle, sharing points
  // 2 and 4 with its neighbours. The rectangle after them fills everything from the notches at
  // -0.05 down to 0.45.
  p.dl->AddTriangleFilled(pts[0], pts[1], pts[2], p.col);
  p.dl->AddTriangleFilled(pts[2], pts[3], pts[4], p.col);
  p.dl->AddTriangleFilled(pts[4], pts[5], pts[6], p.col);
  p.dl->AddRectFilled(p.P(-0.75f, -0.05f), p.P(0.75f, 0.45f), p.col);
  p.dl->AddRectFilled(p.P(-0.75f, 0.52f), p.P(0.75f, 0.68f), p.col);
}

void DrawTurret(const Pen& p) {
  p.dl->AddRectFilled(p.P(-0.7f, 0.35f), p.P(0.7f, 0.7f), p.col, 0.1f * p.r);
  p.dl->AddCircleFilled(p.P(0, 0.3f), 0.42f * p.r, p.col, 24);
  // The barrel starts inside the dome, so its square end is hidden.
  p.dl->AddLine(p.P(0, 0.2f), p.P(0.45f, -0.65f), p.col, p.W(0.26f));
}

}  // namespace

// Every Icon has a case and there is no default, so a new one draws nothing until it gets a case
// here. Pictures that need few shapes are drawn in place.
void DrawIconShape(const Pen& p, Icon icon) {
  ImDrawList* dl = p.dl;
  switch (icon) {
    case Icon::Pause:
      dl->AddRectFilled(p.P(-0.45f, -0.6f), p.P(-0.12f, 0.6f), p.col, 0.08f * p.r);
      dl->AddRectFilled(p.P(0.12f, -0.6f), p.P(0.45f, 0.6f), p.col, 0.08f * p.r);
      break;
    case Icon::Play:
      dl->AddTriangleFilled(p.P(-0.4f, -0.65f), p.P(0.65f, 0), p.P(-0.4f, 0.65f), p.col);
      break;
    case Icon::Sound:
      DrawSpeaker(p, false);
      break;
    case Icon::Mute:
      DrawSpeaker(p, true);
      break;
    case Icon::Music:
      DrawMusic(p, false);
      break;
    case Icon::MusicOff:
      DrawMusic(p, true);
      break;
    case Icon::Home:
      // The roof reaches down to -0.05 and the walls start at -0.1; the overlap keeps a seam from
      // showing between them.
      dl->AddTriangleFilled(p.P(-0.8f, -0.05f), p.P(0, -0.8f), p.P(0.8f, -0.05f), p.col);
      dl->AddRectFilled(p.P(-0.55f, -0.1f), p.P(0.55f, 0.7f), p.col);
      break;
    case Icon::Restart:
      DrawRestart(p);
      break;
    case Icon::Star:
      DrawStar(p, 1);
      break;
    case Icon::Power:
      DrawBolt(p);
      break;
    case Icon::Heart:
      DrawHeart(p);
      break;
    case Icon::Speed:
      // Two open chevrons, each 0.5 wide: the first spans -0.45 to 0.05, the second 0.1 to 0.6.
      for (float x : {-0.45f, 0.1f}) {
        const ImVec2 pts[] = {p.P(x, -0.6f), p.P(x + 0.5f, 0), p.P(x, 0.6f)};
        dl->AddPolyline(pts, 3, p.col, 0, p.W(0.2f));
      }
      break;
    case Icon::Balls:
      dl->AddCircleFilled(p.P(-0.35f, 0.3f), 0.28f * p.r, p.col, 20);
      dl->AddCircleFilled(p.P(0.35f, 0.3f), 0.28f * p.r, p.col, 20);
      dl->AddCircleFilled(p.P(0, -0.32f), 0.28f * p.r, p.col, 20);
      break;
    case Icon::Laser:
      // The wide pink glow goes first, so that the narrow core in the pen's colour lies over it.
      dl->AddRectFilled(p.P(-0.22f, -0.85f), p.P(0.22f, 0.85f), Color({1, 0.5f, 0.9f, 0.5f}),
                        0.2f * p.r);
      dl->AddRectFilled(p.P(-0.08f, -0.85f), p.P(0.08f, 0.85f), p.col);
      break;
    case Icon::Missile:
      DrawRocket(p);
      break;
    case Icon::Bomb:
      dl->AddCircleFilled(p.P(-0.08f, 0.15f), 0.55f * p.r, p.col, 28);
      dl->AddLine(p.P(0.25f, -0.3f), p.P(0.5f, -0.62f), p.col, p.W(0.12f));
      // The spark at the fuse's end has a fixed yellow, so it stands out from the pen's colour.
      dl->AddCircleFilled(p.P(0.55f, -0.68f), 0.14f * p.r, IM_COL32(255, 200, 80, 255), 12);
      break;
    case Icon::Shield:
      DrawShield(p);
      break;
    case Icon::Clock:
      DrawClock(p);
      break;
    case Icon::Coin:
      dl->AddCircle(p.c, 0.7f * p.r, p.col, 32, p.W(0.14f));
      dl->AddCircleFilled(p.c, 0.45f * p.r, p.col, 28);
      break;
    case Icon::Lock:
      dl->AddRectFilled(p.P(-0.55f, -0.05f), p.P(0.55f, 0.7f), p.col, 0.12f * p.r);
      // With y down, the angles from kPi to 2 * kPi pass over the top, which gives the shackle
      // above the body.
      dl->PathArcTo(p.P(0, -0.1f), 0.35f * p.r, kPi, 2 * kPi, 16);
      dl->PathStroke(p.col, 0, p.W(0.16f));
      break;
    case Icon::Skin:
      dl->AddCircle(p.c, 0.7f * p.r, p.col, 32, p.W(0.14f));
      // The three dabs keep their own colours; only the ring follows the pen.
      dl->AddCircleFilled(p.P(-0.3f, -0.25f), 0.13f * p.r, IM_COL32(255, 90, 110, 255), 12);
      dl->AddCircleFilled(p.P(0.25f, -0.3f), 0.13f * p.r, IM_COL32(255, 220, 80, 255), 12);
      dl->AddCircleFilled(p.P(0.32f, 0.2f), 0.13f * p.r, IM_COL32(90, 220, 255, 255), 12);
      break;
    case Icon::Turret:
      DrawTurret(p);
      break;
    case Icon::Crown:
      DrawCrown(p);
      break;
    case Icon::Arrow:
      dl->AddTriangleFilled(p.P(0, -0.75f), p.P(0.6f, 0), p.P(-0.6f, 0), p.col);
      dl->AddRectFilled(p.P(-0.22f, -0.05f), p.P(0.22f, 0.7f), p.col);
      break;
    case Icon::Close:
      dl->AddLine(p.P(-0.5f, -0.5f), p.P(0.5f, 0.5f), p.col, p.W(0.2f));
      dl->AddLine(p.P(-0.5f, 0.5f), p.P(0.5f, -0.5f), p.col, p.W(0.2f));
      break;
    case Icon::Check: {
      const ImVec2 pts[] = {p.P(-0.55f, 0), p.P(-0.15f, 0.45f), p.P(0.6f, -0.45f)};
      dl->AddPolyline(pts, 3, p.col, 0, p.W(0.2f));
      break;
    }
    case Icon::Video:
      dl->AddRect(p.P(-0.75f, -0.5f), p.P(0.75f, 0.5f), p.col, 0.12f * p.r, 0, p.W(0.12f));
      dl->AddTriangleFilled(p.P(-0.2f, -0.28f), p.P(0.3f, 0), p.P(-0.2f, 0.28f), p.col);
      break;
    case Icon::Gear:
      DrawGear(p);
      break;
    case Icon::Trophy:
      // A cup with a handle on each side over a stepped plinth: what a goblet does not have.
      for (float side : {-1.0f, 1.0f})
        dl->AddCircle(p.P(side * 0.5f, -0.44f), 0.22f * p.r, p.col, 20, p.W(0.11f));
      // The cup comes after the handles and hides their inner halves: each spans 0.28 to 0.72 and
      // the cup ends at 0.48. A rounding of 0.45 on a width of 0.96 makes the bottom nearly a half
      // circle.
      dl->AddRectFilled(p.P(-0.48f, -0.74f), p.P(0.48f, -0.08f), p.col, 0.45f * p.r,
                        ImDrawFlags_RoundCornersBottom);
      dl->AddRectFilled(p.P(-0.08f, -0.1f), p.P(0.08f, 0.3f), p.col);
      dl->AddRectFilled(p.P(-0.28f, 0.28f), p.P(0.28f, 0.44f), p.col);
      dl->AddRectFilled(p.P(-0.46f, 0.44f), p.P(0.46f, 0.66f), p.col, 0.06f * p.r);
      break;
    case Icon::Cube: {
      // Only the top face takes the pen's colour. The sides are white at 0.75 and 0.5 opacity,
      // which sets the three faces apart, and small gaps stand in for the edges.
      const ImVec2 top[] = {p.P(0, -0.75f), p.P(0.65f, -0.38f), p.P(0, 0), p.P(-0.65f, -0.38f)};
      dl->AddConvexPolyFilled(top, 4, p.col);
      dl->AddQuadFilled(p.P(-0.65f, -0.3f), p.P(-0.05f, 0.05f), p.P(-0.05f, 0.78f),
                        p.P(-0.65f, 0.42f), Color({1, 1, 1, 0.75f}));
      dl->AddQuadFilled(p.P(0.05f, 0.05f), p.P(0.65f, -0.3f), p.P(0.65f, 0.42f), p.P(0.05f, 0.78f),
                        Color({1, 1, 1, 0.5f}));
      break;
    }
    case Icon::Target:
      dl->AddCircle(p.c, 0.62f * p.r, p.col, 32, p.W(0.12f));
      dl->AddCircleFilled(p.c, 0.16f * p.r, p.col, 16);
      for (const ImVec2 d : {ImVec2(1, 0), ImVec2(-1, 0), ImVec2(0, 1), ImVec2(0, -1)})
        dl->AddLine(p.P(d.x * 0.4f, d.y * 0.4f), p.P(d.x * 0.9f, d.y * 0.9f), p.col, p.W(0.12f));
      break;
    case Icon::Diagonal:
      // The side, -1 or 1, mirrors one arrow into two that part from the same foot at (0, 0.7).
      for (float side : {-1.0f, 1.0f}) {
        dl->AddLine(p.P(0, 0.7f), p.P(side * 0.45f, -0.35f), p.col, p.W(0.14f));
        dl->AddTriangleFilled(p.P(side * 0.65f, -0.75f), p.P(side * 0.2f, -0.45f),
                              p.P(side * 0.65f, -0.15f), p.col);
      }
      break;
    case Icon::DoubleShot:
      for (float x : {-0.32f, 0.32f}) {
        dl->AddCircleFilled(p.P(x, -0.25f), 0.26f * p.r, p.col, 20);
        dl->AddLine(p.P(x, 0.1f), p.P(x, 0.75f), p.col, p.W(0.1f));
      }
      break;
    case Icon::Crack: {
      // The whole cube is drawn first by calling back into this function, one level deep, and the
      // dark zigzag then goes over it.
      DrawIconShape(p, Icon::Cube);
      const ImVec2 zig[] = {p.P(-0.1f, -0.7f), p.P(0.1f, -0.3f), p.P(-0.12f, 0.05f),
                            p.P(0.12f, 0.4f), p.P(0, 0.78f)};
      dl->AddPolyline(zig, 5, IM_COL32(20, 20, 40, 230), 0, p.W(0.1f));
      break;
    }
    case Icon::PassBarrier:
      // The see-through bar comes first, so the arrow appears to pass in front of it.
      dl->AddRectFilled(p.P(-0.85f, -0.08f), p.P(0.85f, 0.16f), Color({1, 1, 1, 0.55f}),
                        0.05f * p.r);
      dl->AddLine(p.P(0, 0.8f), p.P(0, -0.4f), p.col, p.W(0.16f));
      dl->AddTriangleFilled(p.P(0, -0.85f), p.P(0.32f, -0.38f), p.P(-0.32f, -0.38f), p.col);
      break;
    case Icon::None: {
      const ImVec2 diamond[] = {p.P(0, -0.45f), p.P(0.45f, 0), p.P(0, 0.45f), p.P(-0.45f, 0)};
      // The closed flag joins the last point to the first; without it the diamond would lack its
      // upper left side.
      dl->AddPolyline(diamond, 4, p.col, ImDrawFlags_Closed, p.W(0.1f));
      break;
    }
  }
}

// Gives the tile colour for a picture, always fully opaque.
glm::vec4 AccentFor(Icon icon) {
  switch (icon) {
    case Icon::Power:
      return {0.98f, 0.72f, 0.1f, 1};
    case Icon::Heart:
      return {0.92f, 0.25f, 0.38f, 1};
    case Icon::Speed:
      return {0.3f, 0.8f, 0.35f, 1};
    case Icon::Balls:
      return {0.15f, 0.7f, 0.75f, 1};
    case Icon::Laser:
      return {0.78f, 0.25f, 0.85f, 1};
    case Icon::Missile:
      return {0.95f, 0.42f, 0.2f, 1};
    case Icon::Bomb:
      return {0.35f, 0.3f, 0.38f, 1};
    case Icon::Shield:
      return {0.2f, 0.55f, 0.95f, 1};
    case Icon::Clock:
      return {0.45f, 0.75f, 0.98f, 1};
    // These four labels share one gold.
    case Icon::Coin:
    case Icon::Crown:
    case Icon::Trophy:
    case Icon::Star:
      return {0.95f, 0.7f, 0.15f, 1};
    case Icon::Skin:
      return {0.9f, 0.4f, 0.7f, 1};
    case Icon::Turret:
      return {0.35f, 0.45f, 0.65f, 1};
    case Icon::Close:
      return {0.85f, 0.25f, 0.3f, 1};
    case Icon::Check:
      return {0.25f, 0.75f, 0.4f, 1};
    case Icon::Target:
      return {0.9f, 0.3f, 0.25f, 1};
    case Icon::Diagonal:
      return {0.2f, 0.75f, 0.85f, 1};
    case Icon::DoubleShot:
      return {0.1f, 0.6f, 0.7f, 1};
    case Icon::Crack:
      return {0.65f, 0.5f, 0.35f, 1};
    case Icon::PassBarrier:
      return {0.45f, 0.4f, 0.9f, 1};
    case Icon::None:
      return {0.32f, 0.35f, 0.45f, 1};
    // Pictures without a colour of their own, such as Play, Home or Lock, get this blue, and so
    // would a newly added Icon. None has its own grey above, so a missing picture does not look
    // like an ordinary one.
    default:
      return {0.18f, 0.42f, 0.9f, 1};
  }
}

}  // namespace gf::desktop
