#include "platform/desktop/Interface.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace gf::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kHangulFont = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
constexpr float kAtlasReferencePixels = 72;  // letters are drawn from this size, scaled down
constexpr int kTextScanInterval = 15;        // frames between looks for letters not in the atlas

ImVec2 V(glm::vec2 v) {
  return {v.x, v.y};
}

ImU32 Color(glm::vec4 c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                         std::clamp(c.b, 0.0f, 1.0f),
                                         std::clamp(c.a * alphaScale, 0.0f, 1.0f)});
}

glm::vec4 Lighter(glm::vec4 c, float amount) {
  return {glm::mix(glm::vec3(c), glm::vec3(1), amount), c.a};
}
glm::vec4 Darker(glm::vec4 c, float amount) {
  return {glm::vec3(c) * (1 - amount), c.a};
}

bool IsWhite(glm::vec4 c) {
  return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// ---- Icons: simple shapes in a box of half-size r around c, y down ----

struct Pen {
  ImDrawList* dl;
  ImVec2 c;
  float r;
  ImU32 col;
  ImVec2 P(float x, float y) const { return {c.x + x * r, c.y + y * r}; }
  float W(float w) const { return std::max(1.5f, w * r); }
};

void DrawStar(const Pen& p, float scale) {
  std::array<ImVec2, 10> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float rad = (i % 2 ? 0.38f : 0.9f) * scale;
    pts[i] = p.P(std::cos(a) * rad, std::sin(a) * rad);
  }
  for (int i = 0; i < 10; ++i) p.dl->AddTriangleFilled(p.c, pts[i], pts[(i + 1) % 10], p.col);
}

void DrawHeart(const Pen& p) {
  p.dl->AddCircleFilled(p.P(-0.32f, -0.2f), 0.36f * p.r, p.col, 24);
  p.dl->AddCircleFilled(p.P(0.32f, -0.2f), 0.36f * p.r, p.col, 24);
  p.dl->AddTriangleFilled(p.P(-0.66f, -0.06f), p.P(0.66f, -0.06f), p.P(0, 0.72f), p.col);
}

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
  if (muted) {
    p.dl->AddLine(p.P(0.25f, -0.3f), p.P(0.75f, 0.3f), p.col, p.W(0.14f));
    p.dl->AddLine(p.P(0.25f, 0.3f), p.P(0.75f, -0.3f), p.col, p.W(0.14f));
    return;
  }
  for (float rad : {0.35f, 0.62f}) {
    p.dl->PathArcTo(p.P(0.05f, 0), rad * p.r, -0.8f, 0.8f, 16);
    p.dl->PathStroke(p.col, 0, p.W(0.1f));
  }
}

// A pair of quavers; struck through when the music is off.
void DrawMusic(const Pen& p, bool off) {
  p.dl->AddCircleFilled(p.P(-0.45f, 0.45f), 0.22f * p.r, p.col, 20);
  p.dl->AddCircleFilled(p.P(0.4f, 0.32f), 0.22f * p.r, p.col, 20);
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
  p.dl->AddTriangleFilled(p.P(-0.15f, 0.5f), p.P(0.15f, 0.5f), p.P(0, 0.9f),
                          IM_COL32(255, 170, 60, 255));
}

void DrawRestart(const Pen& p) {
  p.dl->PathArcTo(p.c, 0.6f * p.r, -kPi * 0.35f, kPi * 1.35f, 28);
  p.dl->PathStroke(p.col, 0, p.W(0.16f));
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
  p.dl->AddCircle(p.c, 0.45f * p.r, p.col, 24, p.W(0.22f));
}

void DrawCrown(const Pen& p) {
  const ImVec2 pts[] = {p.P(-0.75f, 0.45f), p.P(-0.75f, -0.45f), p.P(-0.38f, -0.05f),
                        p.P(0, -0.65f),     p.P(0.38f, -0.05f),  p.P(0.75f, -0.45f),
                        p.P(0.75f, 0.45f)};
  p.dl->AddTriangleFilled(pts[0], pts[1], pts[2], p.col);
  p.dl->AddTriangleFilled(pts[2], pts[3], pts[4], p.col);
  p.dl->AddTriangleFilled(pts[4], pts[5], pts[6], p.col);
  p.dl->AddRectFilled(p.P(-0.75f, -0.05f), p.P(0.75f, 0.45f), p.col);
  p.dl->AddRectFilled(p.P(-0.75f, 0.52f), p.P(0.75f, 0.68f), p.col);
}

void DrawTurret(const Pen& p) {
  p.dl->AddRectFilled(p.P(-0.7f, 0.35f), p.P(0.7f, 0.7f), p.col, 0.1f * p.r);
  p.dl->AddCircleFilled(p.P(0, 0.3f), 0.42f * p.r, p.col, 24);
  p.dl->AddLine(p.P(0, 0.2f), p.P(0.45f, -0.65f), p.col, p.W(0.26f));
}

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
      dl->PathArcTo(p.P(0, -0.1f), 0.35f * p.r, kPi, 2 * kPi, 16);
      dl->PathStroke(p.col, 0, p.W(0.16f));
      break;
    case Icon::Skin:
      dl->AddCircle(p.c, 0.7f * p.r, p.col, 32, p.W(0.14f));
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
      dl->AddRectFilled(p.P(-0.45f, -0.7f), p.P(0.45f, -0.05f), p.col, 0.3f * p.r,
                        ImDrawFlags_RoundCornersBottom);
      dl->AddRectFilled(p.P(-0.1f, -0.05f), p.P(0.1f, 0.4f), p.col);
      dl->AddRectFilled(p.P(-0.4f, 0.4f), p.P(0.4f, 0.6f), p.col);
      break;
    case Icon::Cube: {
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
      DrawIconShape(p, Icon::Cube);
      const ImVec2 zig[] = {p.P(-0.1f, -0.7f), p.P(0.1f, -0.3f), p.P(-0.12f, 0.05f),
                            p.P(0.12f, 0.4f), p.P(0, 0.78f)};
      dl->AddPolyline(zig, 5, IM_COL32(20, 20, 40, 230), 0, p.W(0.1f));
      break;
    }
    case Icon::PassBarrier:
      dl->AddRectFilled(p.P(-0.85f, -0.08f), p.P(0.85f, 0.16f), Color({1, 1, 1, 0.55f}),
                        0.05f * p.r);
      dl->AddLine(p.P(0, 0.8f), p.P(0, -0.4f), p.col, p.W(0.16f));
      dl->AddTriangleFilled(p.P(0, -0.85f), p.P(0.32f, -0.38f), p.P(-0.32f, -0.38f), p.col);
      break;
    case Icon::None: {
      const ImVec2 diamond[] = {p.P(0, -0.45f), p.P(0.45f, 0), p.P(0, 0.45f), p.P(-0.45f, 0)};
      dl->AddPolyline(diamond, 4, p.col, ImDrawFlags_Closed, p.W(0.1f));
      break;
    }
  }
}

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
    default:
      return {0.18f, 0.42f, 0.9f, 1};
  }
}

// ---- Text ----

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

UiBox WindowBox(const Canvas& canvas, const UiBox& reference) {
  const glm::vec2 a = canvas.ToWindow(reference.min), b = canvas.ToWindow(reference.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool HasControl(const GameObject& o) {
  return o.GetComponent<UiButton>() || o.GetComponent<UiToggle>();
}

// ---- Masks: callbacks run by the drawing backend between the draw commands ----

GLenum StencilFunction(int comparison) {
  switch (comparison) {
    case 1:
      return GL_NEVER;
    case 2:
      return GL_LESS;
    case kStencilEqual:
      return GL_EQUAL;
    case 4:
      return GL_LEQUAL;
    case 5:
      return GL_GREATER;
    case kStencilNotEqual:
      return GL_NOTEQUAL;
    case 7:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// The shape drawn next only marks the stencil.
void StencilWriteCallback(const ImDrawList*, const ImDrawCmd*) {
  glEnable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

// What is drawn next shows where the marked stencil compares as the callback's data says.
void StencilTestCallback(const ImDrawList*, const ImDrawCmd* cmd) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilFunc(
      StencilFunction(static_cast<int>(reinterpret_cast<intptr_t>(cmd->UserCallbackData))), 1,
      0xFF);
}

void StencilOffCallback(const ImDrawList*, const ImDrawCmd*) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

void AddStencilTest(ImDrawList* dl, int comparison) {
  dl->AddCallback(StencilTestCallback, reinterpret_cast<void*>(static_cast<intptr_t>(comparison)));
}

void DrawPanel(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale) {
  const float radius = std::min({28 * scale, (b.x - a.x) * 0.25f, (b.y - a.y) * 0.25f});
  dl->AddRectFilled(a, b, Color(color), radius);
  if (color.a > 0.5f)
    dl->AddRect(a, b, Color(Lighter(color, 0.35f), 0.55f), radius, 0, std::max(1.0f, 2 * scale));
}

void DrawButtonFace(ImDrawList* dl, ImVec2 a, ImVec2 b, glm::vec4 color, float scale, bool pressed,
                    bool enabled) {
  if (!enabled) color = glm::vec4(glm::vec3(0.35f, 0.37f, 0.42f), color.a);
  const float depth = std::max(2.0f, 7 * scale);
  const float radius = std::min(26 * scale, (b.y - a.y) * 0.32f);
  const float lift = pressed ? depth * 0.7f : 0;
  dl->AddRectFilled({a.x, a.y + depth}, {b.x, b.y + depth}, Color(Darker(color, 0.5f)), radius);
  const ImVec2 ta{a.x, a.y + lift}, tb{b.x, b.y + lift};
  dl->AddRectFilled(ta, tb, Color(pressed ? Darker(color, 0.12f) : color), radius);
  dl->AddRectFilled({ta.x + 3 * scale, ta.y + 3 * scale},
                    {tb.x - 3 * scale, ta.y + std::min((tb.y - ta.y) * 0.5f, 44 * scale)},
                    Color({1, 1, 1, 0.13f * color.a}), radius * 0.8f, ImDrawFlags_RoundCornersTop);
  dl->AddRect(ta, tb, Color(Lighter(color, 0.4f), 0.8f), radius, 0, std::max(1.0f, 2 * scale));
}

void DrawSpriteTile(ImDrawList* dl, ImVec2 a, ImVec2 b, const std::string& sprite, glm::vec4 color,
                    float fill, float scale) {
  const IconChoice choice = IconForName(sprite);
  const Icon icon = choice.main;
  const glm::vec4 tile = IsWhite(color) ? glm::vec4(glm::vec3(AccentFor(icon)), color.a) : color;
  const float w = b.x - a.x, h = b.y - a.y;
  const bool clipped = fill < 0.999f;
  if (clipped) {
    // A wide picture fills from the left, any other from the bottom.
    if (w > h * 1.5f)
      dl->PushClipRect(a, {a.x + w * fill, b.y}, true);
    else
      dl->PushClipRect({a.x, b.y - h * fill}, b, true);
  }
  const float radius = std::min(w, h) * 0.2f;
  dl->AddRectFilled(a, b, Color(Darker(tile, 0.25f)), radius);
  dl->AddRectFilled(a, {b.x, b.y - std::min(w, h) * 0.08f}, Color(tile), radius);
  dl->AddRect(a, b, Color(Lighter(tile, 0.45f), 0.9f), radius, 0, std::max(1.0f, 2 * scale));
  const float r = std::min(w, h) * 0.34f;
  const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f - std::min(w, h) * 0.03f};
  DrawIconShape({dl, {c.x + r * 0.06f, c.y + r * 0.08f}, r, Color({0, 0, 0.1f, 0.35f * color.a})},
                icon);
  DrawIconShape({dl, c, r, Color({1, 1, 1, color.a})}, icon);
  if (choice.badge != Icon::None) {
    const float br = std::min(w, h) * 0.17f;
    const ImVec2 bc{b.x - br * 1.05f, a.y + br * 1.05f};
    dl->AddCircleFilled(bc, br * 1.12f, Color({0.05f, 0.05f, 0.12f, 0.5f * color.a}), 24);
    dl->AddCircleFilled(bc, br, Color(AccentFor(choice.badge), color.a), 24);
    dl->AddCircle(bc, br, Color({1, 1, 1, 0.9f * color.a}), 24, std::max(1.0f, 2 * scale));
    DrawIconShape({dl, bc, br * 0.62f, Color({1, 1, 1, color.a})}, choice.badge);
  }
  if (clipped) dl->PopClipRect();
}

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
    const float ang = static_cast<float>(i) * kPi / 2;
    const ImVec2 d{std::cos(ang), std::sin(ang)};
    const ImVec2 tip{c.x + d.x * r * 0.9f, c.y + d.y * r * 0.9f};
    const ImVec2 base{c.x + d.x * r * 0.76f, c.y + d.y * r * 0.76f};
    const ImVec2 side{-d.y * r * 0.09f, d.x * r * 0.09f};
    dl->AddTriangleFilled(tip, {base.x + side.x, base.y + side.y},
                          {base.x - side.x, base.y - side.y}, Color({0.6f, 0.9f, 1.0f, 0.7f}));
  }
  const ImVec2 knob{c.x + stick.x * r * 0.55f, c.y - stick.y * r * 0.55f};
  const float kr = r * 0.36f;
  dl->AddCircleFilled(knob, kr * 1.35f, Color({0.3f, 0.8f, 1.0f, held ? 0.3f : 0.12f}), 40);
  dl->AddCircleFilled({knob.x, knob.y + kr * 0.12f}, kr, Color({0.05f, 0.2f, 0.4f, 0.8f}), 40);
  dl->AddCircleFilled(
      knob, kr,
      Color(held ? glm::vec4(0.7f, 0.95f, 1.0f, 1) : glm::vec4(0.88f, 0.93f, 1.0f, 0.95f)), 40);
  dl->AddCircle(knob, kr * 0.7f, Color({0.35f, 0.7f, 1.0f, 0.6f}), 32, std::max(1.0f, 2 * scale));
}

// A press on nothing below this fraction of the window's height aims.
constexpr float kDragAimFromHeight = 0.55f;

}  // namespace

// ---- Canvas ----

Canvas Canvas::For(glm::vec2 windowSize) {
  Canvas c;
  c.window = glm::max(windowSize, glm::vec2(1));
  c.scale = std::min(c.window.x / kUiReferenceWidth, c.window.y / kUiReferenceHeight);
  c.size = c.window / c.scale;
  return c;
}

UiBox Canvas::BoxOf(const UiRect& rect) const {
  UiBox parent{{0, 0}, size};
  for (const GameObject* p = rect.gameObject().parent(); p; p = p->parent())
    if (const UiRect* parentRect = p->GetComponent<UiRect>()) {
      parent = BoxOf(*parentRect);
      break;
    }
  const glm::vec2 pivotPoint = parent.min + rect.anchor * parent.size() + rect.offset;
  const glm::vec2 min = pivotPoint - rect.pivot * rect.size;
  return {min, min + rect.size};
}

glm::vec2 Canvas::ToWindow(glm::vec2 reference) const {
  return {reference.x * scale, window.y - reference.y * scale};
}

glm::vec2 Canvas::ToReference(glm::vec2 windowPoint) const {
  return {windowPoint.x / scale, (window.y - windowPoint.y) / scale};
}

// The words of a name: split at anything not a letter or digit and where camel case turns
// upper ("skill_headShotPower" is skill, head, shot, power).
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(Lower(word));
    word.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    const bool upper = std::isupper(c);
    const bool afterLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                      std::isdigit(static_cast<unsigned char>(name[i - 1])));
    if (upper && afterLower) flush();
    word.push_back(static_cast<char>(c));
  }
  flush();
  return words;
}

IconChoice IconForName(std::string_view spriteName) {
  const std::vector<std::string> words = NameWords(spriteName);
  // Short keys must be whole words ("no" is not in "unknown"); longer ones may start a word.
  auto has = [&](const std::vector<const char*>& keys) {
    for (const std::string& w : words)
      for (const char* k : keys) {
        const std::string_view key(k);
        if (w == key || (key.size() >= 4 && w.starts_with(key))) return true;
      }
    return false;
  };
  static const std::vector<std::pair<std::vector<const char*>, Icon>> mains = {
      {{"pause"}, Icon::Pause},
      {{"mute", "silent", "silence"}, Icon::Mute},
      {{"music", "bgm", "song", "melody"}, Icon::Music},
      {{"sound", "speaker", "audio", "volume"}, Icon::Sound},
      {{"restart", "retry", "reload", "refresh", "replay", "reset", "again"}, Icon::Restart},
      {{"home", "menu"}, Icon::Home},
      {{"head", "target", "aim", "crit"}, Icon::Target},
      {{"diagonal", "side", "spread"}, Icon::Diagonal},
      {{"double", "twin", "dual"}, Icon::DoubleShot},
      {{"fragile", "crack", "weak"}, Icon::Crack},
      {{"pass", "through", "pierce"}, Icon::PassBarrier},
      {{"hp", "heart", "life", "health"}, Icon::Heart},
      {{"laser", "beam"}, Icon::Laser},
      {{"missile", "rocket", "guided"}, Icon::Missile},
      {{"bomb", "explo"}, Icon::Bomb},
      {{"barrier", "shield", "protect", "protector", "guard", "wall"}, Icon::Shield},
      {{"time", "clock", "freeze", "stop"}, Icon::Clock},
      {{"coin", "gold", "money", "gem", "cash", "shop"}, Icon::Coin},
      {{"lock", "locked"}, Icon::Lock},
      {{"skin", "palette", "colour", "color", "paint"}, Icon::Skin},
      {{"turret", "cannon", "gun", "tower", "shoot", "shot", "fire"}, Icon::Turret},
      {{"king", "boss", "crown", "slayer"}, Icon::Crown},
      {{"trophy", "rank", "leader", "achieve", "best", "record"}, Icon::Trophy},
      {{"star", "score", "rate", "review"}, Icon::Star},
      {{"ball", "balls", "multi", "split"}, Icon::Balls},
      {{"play", "start", "resume", "continue"}, Icon::Play},
      {{"arrow", "up", "upgrade", "level"}, Icon::Arrow},
      {{"close", "cancel", "exit", "quit", "no"}, Icon::Close},
      {{"check", "ok", "confirm", "yes", "done"}, Icon::Check},
      {{"ad", "ads", "video", "movie", "watch"}, Icon::Video},
      {{"setting", "settings", "gear", "option", "config"}, Icon::Gear},
      {{"cube", "block", "box"}, Icon::Cube},
  };
  static const std::vector<std::pair<std::vector<const char*>, Icon>> modifiers = {
      {{"power", "attack", "damage", "strength"}, Icon::Power},
      {{"speed", "fast", "quick", "velocity"}, Icon::Speed},
      {{"term", "cooldown", "interval"}, Icon::Clock},
  };
  IconChoice choice;
  for (const auto& [keys, icon] : mains)
    if (has(keys)) {
      choice.main = icon;
      break;
    }
  if (choice.main == Icon::Sound && has({"off", "muted"})) choice.main = Icon::Mute;
  if (choice.main == Icon::Music && has({"off", "muted"})) choice.main = Icon::MusicOff;
  for (const auto& [keys, icon] : modifiers)
    if (has(keys)) {
      choice.badge = icon;
      break;
    }
  if (choice.main == Icon::None || choice.main == choice.badge)
    std::swap(choice.main, choice.badge);
  if (choice.main == choice.badge) choice.badge = Icon::None;
  return choice;
}

std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next >> 6) != 2) ok = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (ok) out.push_back(cp);
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

// ---- Interface ----

Interface::Interface() = default;

Interface::~Interface() {
  if (!initialised_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Interface::Init(SDL_Window* window, void* glContext, const Scene& scene, std::string* error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
      !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    *error = "the interface could not start on this GL";
    ImGui::DestroyContext();
    return false;
  }
  initialised_ = true;
  if (!painter_.Init(error)) return false;
  ScanTexts(scene);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  BuildFonts(
      std::clamp(std::round(kAtlasReferencePixels * Canvas::For({w, h}).scale), 20.0f, 128.0f));
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  fontsDirty_ = false;
  return true;
}

void Interface::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

bool Interface::ScanTexts(const Scene& scene) {
  const size_t before = codePoints_.size();
  auto add = [this](const std::string& text) {
    for (uint32_t cp : CodePoints(text))
      if (cp >= 0x80 && cp <= 0xFFFF) codePoints_.insert(cp);
  };
  for (const UiText* t : scene.FindComponents<UiText>(true)) add(t->text);
  for (const ImmediateLabel* l : scene.FindComponents<ImmediateLabel>(true)) add(l->text);
  for (const TextMesh* t : scene.FindComponents<TextMesh>(true)) add(t->text);
  return codePoints_.size() != before;
}

void Interface::BuildFonts(float pixelSize) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  fontPixels_ = pixelSize;
  // Only the letters in use go into the atlas: all of Hangul at this size would not fit.
  glyphRanges_.clear();
  glyphRanges_.insert(glyphRanges_.end(), {0x0020, 0x00FF});
  for (uint32_t cp : codePoints_)
    if (cp > 0xFF)
      glyphRanges_.insert(glyphRanges_.end(),
                          {static_cast<uint16_t>(cp), static_cast<uint16_t>(cp)});
  glyphRanges_.push_back(0);
  static bool warned = false;
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  ImFont* font = nullptr;
  if (std::filesystem::exists(kLatinFont))
    font = io.Fonts->AddFontFromFileTTF(kLatinFont, pixelSize, &config, glyphRanges_.data());
  if (font && std::filesystem::exists(kHangulFont)) {
    ImFontConfig merge = config;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF(kHangulFont, pixelSize, &merge, glyphRanges_.data());
  }
  if (!font) {
    if (!warned)
      Log::Warning(std::string("front end: font ") + kLatinFont +
                   " is missing; using the built-in one");
    warned = true;
    ImFontConfig fallback;
    fallback.SizePixels = pixelSize;
    io.Fonts->AddFontDefault(&fallback);
  }
  io.Fonts->Build();
}

void Interface::BeginFrame(const Scene& scene) {
  if (++frame_ % kTextScanInterval == 0 && ScanTexts(scene)) fontsDirty_ = true;
  const ImGuiIO& io = ImGui::GetIO();
  const float wanted = std::clamp(
      std::round(kAtlasReferencePixels * Canvas::For({io.DisplaySize.x, io.DisplaySize.y}).scale),
      20.0f, 128.0f);
  if (io.DisplaySize.x > 0 && std::fabs(wanted - fontPixels_) > fontPixels_ * 0.25f)
    fontsDirty_ = true;
  if (fontsDirty_) {
    BuildFonts(io.DisplaySize.x > 0 ? wanted : fontPixels_);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    fontsDirty_ = false;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void Interface::Draw(Scene& scene) {
  const ImGuiIO& io = ImGui::GetIO();
  canvas_ = Canvas::For({io.DisplaySize.x, io.DisplaySize.y});
  drawing_.clear();
  joystickDrawing_ = false;
  std::vector<const GameObject*> roots;
  scene.ForEachObject([&](const GameObject& o) {
    if (!o.parent() && o.activeInHierarchy() && !o.destroyed()) roots.push_back(&o);
  });
  for (const GameObject* root : roots) DrawTree(*root, scene);

  ImDrawList* dl = ImGui::GetForegroundDrawList();
  for (const ImmediateLabel* label : scene.FindComponents<ImmediateLabel>()) {
    const bool onScreen = label->screenPercent > 0;
    const float size =
        onScreen
            ? static_cast<float>(static_cast<int>(io.DisplaySize.y) * label->screenPercent / 100)
            : static_cast<float>(label->fontSize) * canvas_.scale;
    const float atScale = onScreen ? 1.0f : canvas_.scale;
    const ImVec2 at{label->position.x * atScale, label->position.y * atScale};
    dl->AddText(ImGui::GetFont(), size, {at.x + 1.5f, at.y + 2},
                Color({0, 0, 0, 0.6f * label->color.a}), label->text.c_str());
    dl->AddText(ImGui::GetFont(), size, at, Color(label->color), label->text.c_str());
  }
  hits_.swap(drawing_);
  joystickShown_ = joystickDrawing_;
  if (!joystickShown_) dragging_ = false;
}

void Interface::DrawTree(const GameObject& object, Scene& scene) {
  if (!object.activeInHierarchy() || object.destroyed()) return;
  const UiRect* rect = object.GetComponent<UiRect>();
  const UiMask* mask = rect ? object.GetComponent<UiMask>() : nullptr;
  if (mask)
    BeginMask(object, *rect, *mask, scene);
  else if (rect)
    DrawControl(object, *rect, scene);
  for (const GameObject* child : object.children()) DrawTree(*child, scene);
  if (mask) EndMask();
}

// The mask's shape goes into the stencil; its children are then drawn against it.
void Interface::BeginMask(const GameObject& o, const UiRect& rect, const UiMask& mask,
                          Scene& scene) {
  if (mask.showMaskGraphic) DrawControl(o, rect, scene);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const UiBox box = WindowBox(canvas_, canvas_.BoxOf(rect));
  dl->AddCallback(StencilWriteCallback, nullptr);
  const ImVec2 a = V(box.min), b = V(box.max);
  if (mask.round) {
    std::array<ImVec2, 64> ellipse;
    for (size_t i = 0; i < ellipse.size(); ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(ellipse.size());
      ellipse[i] = {(a.x + b.x) * 0.5f + std::cos(t) * (b.x - a.x) * 0.5f,
                    (a.y + b.y) * 0.5f + std::sin(t) * (b.y - a.y) * 0.5f};
    }
    dl->AddConvexPolyFilled(ellipse.data(), static_cast<int>(ellipse.size()), IM_COL32_WHITE);
  } else {
    dl->AddRectFilled(a, b, IM_COL32_WHITE);
  }
  AddStencilTest(dl, kStencilEqual);
  ++maskDepth_;
}

void Interface::EndMask() {
  if (--maskDepth_ == 0) ImGui::GetForegroundDrawList()->AddCallback(StencilOffCallback, nullptr);
}

void Interface::DrawControl(const GameObject& o, const UiRect& rect, Scene& scene) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const float s = canvas_.scale;
  const UiBox box = WindowBox(canvas_, canvas_.BoxOf(rect));
  const ImVec2 a = V(box.min), b = V(box.max);
  const auto* image = o.GetComponent<UiImage>();
  const auto* button = o.GetComponent<UiButton>();
  const auto* toggle = o.GetComponent<UiToggle>();
  const bool joystick = o.name == "Joystick";
  const bool control = button || toggle;
  const bool pressed =
      pressed_ == o.id() && HitAt(pointer_) && ControlOf(scene, HitAt(pointer_)->object) == o.id();
  const bool enabled = (!button || button->interactable) && (!toggle || toggle->interactable);
  if (maskDepth_ > 0) {
    // Inside a mask each image compares as its material asks; anything else keeps inside.
    const Material* material =
        image ? const_cast<UiImage*>(image)->materialForRendering() : nullptr;
    AddStencilTest(dl, material && material->HasProperty("_StencilComp")
                           ? material->GetInt("_StencilComp")
                           : kStencilEqual);
  }

  if (joystick) {
    const Input& in = scene.input();
    const glm::vec2 stick = in.touchCount > 0 ? in.joystick : glm::vec2(0);
    // Dragged from elsewhere, the joystick is drawn where the drag began.
    const ImVec2 shift = dragging_ && floating_ ? V(dragOrigin_ - box.center()) : ImVec2{0, 0};
    DrawJoystick(dl, {a.x + shift.x, a.y + shift.y}, {b.x + shift.x, b.y + shift.y},
                 image ? image->color : glm::vec4(1, 1, 1, 0.15f), stick, in.touchCount > 0, s);
    joystickBox_ = box;
    joystickDrawing_ = true;
  } else if (image && image->sprite == "ball_look") {
    // A ball as it flies: a glowing disc in its colour, its size the box's.
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    dl->AddCircleFilled(c, r * 1.35f, Color(image->color, 0.25f), 32);
    dl->AddCircleFilled(c, r, Color(image->color), 32);
    dl->AddCircleFilled({c.x - r * 0.3f, c.y - r * 0.3f}, r * 0.3f, Color({1, 1, 1, 0.6f}), 16);
  } else if (image && !image->sprite.empty()) {
    DrawSpriteTile(dl, a, b, image->sprite, image->color, image->fillAmount(), s);
  } else if (control) {
    DrawButtonFace(dl, a, b, image ? image->color : glm::vec4(0.16f, 0.45f, 0.95f, 1), s, pressed,
                   enabled);
    const Icon icon = IconForName(o.name).main;
    if (!TextOf(o) && icon != Icon::None) {
      const float r = std::min(b.x - a.x, b.y - a.y) * 0.3f;
      const float lift = pressed ? 5 * s : 0;
      DrawIconShape({dl,
                     {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + lift},
                     r,
                     Color({1, 1, 1, enabled ? 1.0f : 0.6f})},
                    icon);
    }
  } else if (image && image->color.a > 0.003f) {
    if (image->fillAmount() < 0.999f) {
      const float w = b.x - a.x;
      DrawPanel(dl, a, b, Darker(image->color, 0.6f), s);
      DrawPanel(dl, a, {a.x + w * image->fillAmount(), b.y}, image->color, s);
    } else {
      DrawPanel(dl, a, b, image->color, s);
    }
  }
  if (toggle) {
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.16f;
    const ImVec2 c{b.x - r * 1.4f, a.y + r * 1.4f};
    dl->AddCircleFilled(
        c, r,
        Color(toggle->isOn() ? glm::vec4(0.3f, 0.9f, 0.5f, 1) : glm::vec4(0.1f, 0.12f, 0.2f, 0.8f)),
        24);
    dl->AddCircle(c, r, Color({1, 1, 1, 0.8f}), 24, std::max(1.0f, 2 * s));
    if (toggle->isOn()) DrawIconShape({dl, c, r * 0.8f, Color({1, 1, 1, 1})}, Icon::Check);
    if (toggle->isOn())
      dl->AddRect(a, b, Color({0.45f, 1.0f, 0.6f, 0.9f}), std::min(24 * s, (b.y - a.y) * 0.25f), 0,
                  3 * s);
  }
  if (const auto* text = o.GetComponent<UiText>(); text && !text->text.empty()) {
    const bool insideButton = o.parent() && o.parent()->GetComponent<UiButton>();
    const float lift = insideButton && pressed_ == o.parent()->id() ? 5 * s : 0;
    DrawText(dl, text->text, static_cast<float>(text->fontSize) * s, text->color, text->alignment,
             {a.x + 4 * s, a.y + lift}, {b.x - 4 * s, b.y + lift});
  }
  // Only what the player can see takes taps: a clear full-screen holder lets them through.
  const bool blocks =
      joystick || control ||
      (image && image->raycastTarget && (image->color.a > 0.05f || !image->sprite.empty()));
  if (blocks) drawing_.push_back({box, o.id(), joystick});
}

const Interface::Hit* Interface::HitAt(glm::vec2 at) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->box.Contains(at)) return &*it;
  return nullptr;
}

uint32_t Interface::ControlOf(const Scene& scene, uint32_t object) const {
  for (const GameObject* o = scene.Resolve(object); o; o = o->parent())
    if (HasControl(*o)) return o->id();
  return 0;
}

void Interface::PointerDown(Scene& scene, glm::vec2 at) {
  pointer_ = at;
  const Hit* hit = HitAt(at);
  if (!hit) {
    // Players of the genre aim by dragging anywhere low on the screen, not only on the stick.
    const float lowerPart = canvas_.window.y * kDragAimFromHeight;
    if (joystickShown_ && at.y >= lowerPart) {
      dragging_ = true;
      floating_ = true;
      dragOrigin_ = at;
    }
    return;
  }
  if (hit->joystick) {
    dragging_ = true;
    floating_ = false;
    dragOrigin_ = joystickBox_.center();
    return;
  }
  pressed_ = ControlOf(scene, hit->object);
}

void Interface::PointerMove(glm::vec2 at) {
  pointer_ = at;
}

void Interface::PointerUp(Scene& scene, glm::vec2 at) {
  pointer_ = at;
  dragging_ = false;
  const uint32_t pressed = pressed_;
  pressed_ = 0;
  if (!pressed) return;
  const Hit* hit = HitAt(at);
  if (!hit || ControlOf(scene, hit->object) != pressed) return;
  GameObject* control = scene.Resolve(pressed);
  if (!control) return;
  if (auto* button = control->GetComponent<UiButton>())
    button->Click();
  else if (auto* toggle = control->GetComponent<UiToggle>())
    toggle->Click();
}

std::optional<glm::vec2> Interface::joystickStick() const {
  if (!dragging_) return std::nullopt;
  const glm::vec2 centre = dragOrigin_;
  const float radius =
      std::max(1.0f, 0.5f * std::min(joystickBox_.size().x, joystickBox_.size().y));
  glm::vec2 d = (pointer_ - centre) / radius;
  d.y = -d.y;  // window points grow downwards, the stick's y grows up
  const float len = glm::length(d);
  return len > 1 ? d / len : d;
}

int Interface::Render() {
  ImGui::Render();
  return RenderAgain();
}

int Interface::RenderAgain() {
  const ImDrawData* data = ImGui::GetDrawData();
  return data ? painter_.Paint(*data) : 0;
}

float Interface::Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const {
  ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  if (!font) return 0;
  const float scale = height / font->FontSize;
  float x = 0;
  for (uint32_t cp : CodePoints(utf8)) {
    if (cp > 0xFFFF) continue;
    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(cp));
    if (!g) continue;
    if (g->Visible) {
      GlyphQuad q;
      q.min = {x + g->X0 * scale, height - g->Y1 * scale};
      q.max = {x + g->X1 * scale, height - g->Y0 * scale};
      q.uvTopLeft = {g->U0, g->V0};
      q.uvBottomRight = {g->U1, g->V1};
      out->push_back(q);
    }
    x += g->AdvanceX * scale;
  }
  return x;
}

unsigned Interface::texture() const {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(ImGui::GetIO().Fonts->TexID));
}

}  // namespace gf::desktop
