#include "look/Models.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

using gf::look::Part;
using gf::look::Place;
using gf::look::Prim;
using gf::look::Shape;
using gf::look::ShapePart;
using gf::look::Style;

namespace {

ShapePart Piece(Prim prim, glm::vec3 at, glm::vec3 euler, glm::vec3 scale, glm::vec4 color,
                Style style = Style::Lit, float emissive = 0) {
  return Part(prim, Place(at, euler, scale), color, style, emissive);
}

ShapePart GlowPiece(Prim prim, glm::vec3 at, glm::vec3 euler, glm::vec3 scale, glm::vec4 color,
                    float emissive) {
  return Piece(prim, at, euler, scale, color, Style::Glow, emissive);
}

const glm::vec4 kGunmetal{0.16f, 0.19f, 0.27f, 1};
const glm::vec4 kSteel{0.55f, 0.6f, 0.68f, 1};

// Each turret's own colours: its hull and its glow.
struct Palette {
  glm::vec4 hull;
  glm::vec4 glow;
};
constexpr std::array<Palette, kTurretModels> kPalettes{{
    {{0.86f, 0.89f, 0.95f, 1}, {0.25f, 0.9f, 1.0f, 1}},  // scout: white and cyan
    {{0.30f, 0.62f, 0.38f, 1}, {0.5f, 1.0f, 0.45f, 1}},  // twin: green
    {{0.95f, 0.80f, 0.25f, 1}, {1.0f, 0.95f, 0.4f, 1}},  // rapid: yellow
    {{0.50f, 0.32f, 0.75f, 1}, {0.85f, 0.5f, 1.0f, 1}},  // shatter: violet
    {{0.90f, 0.45f, 0.15f, 1}, {1.0f, 0.55f, 0.2f, 1}},  // hunter: orange
    {{0.35f, 0.55f, 0.95f, 1}, {0.6f, 0.85f, 1.0f, 1}},  // warden: blue
    {{0.70f, 0.16f, 0.18f, 1}, {1.0f, 0.3f, 0.25f, 1}},  // breaker: red
}};

Shape Base(int turret) {
  const Palette& c = kPalettes[turret];
  Shape base{
      Piece(Prim::Cylinder, {0, -0.4f, 0}, {}, {1.2f, 0.1f, 1.2f}, kGunmetal),
      GlowPiece(Prim::Torus, {0, -0.3f, 0}, {}, {1.12f, 1.0f, 1.12f}, c.glow, 1.5f),
  };
  // A few feet or fins, as many as the turret's number plus three, tell the bases apart too.
  const int feet = 3 + turret % 4;
  for (int i = 0; i < feet; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(feet);
    base.push_back(Piece(Prim::Cube, {0.62f * std::sin(a), -0.42f, 0.62f * std::cos(a)},
                         {0, a * 57.29578f, 0}, {0.16f, 0.12f, 0.3f}, c.hull));
  }
  return base;
}

Shape Head(int turret) {
  const Palette& c = kPalettes[turret];
  switch (turret) {
    case 1:  // twin: a box with two barrels side by side
      return {
          Piece(Prim::Cube, {0, -0.05f, 0}, {}, {0.8f, 0.45f, 0.7f}, c.hull),
          Piece(Prim::Cylinder, {-0.18f, 0.0f, -0.55f}, {90, 0, 0}, {0.16f, 0.4f, 0.16f},
                kGunmetal),
          Piece(Prim::Cylinder, {0.18f, 0.0f, -0.55f}, {90, 0, 0}, {0.16f, 0.4f, 0.16f}, kGunmetal),
          GlowPiece(Prim::Sphere, {-0.18f, 0, -0.95f}, {}, {0.12f, 0.12f, 0.12f}, c.glow, 2),
          GlowPiece(Prim::Sphere, {0.18f, 0, -0.95f}, {}, {0.12f, 0.12f, 0.12f}, c.glow, 2)};
    case 2:  // rapid: a drum with one long barrel ringed three times
      return {Piece(Prim::Cylinder, {0, -0.05f, 0}, {}, {0.7f, 0.22f, 0.7f}, c.hull),
              Piece(Prim::Cylinder, {0, 0.02f, -0.7f}, {90, 0, 0}, {0.14f, 0.6f, 0.14f}, kGunmetal),
              GlowPiece(Prim::Torus, {0, 0.02f, -0.5f}, {90, 0, 0}, {0.3f, 0.9f, 0.3f}, c.glow, 2),
              GlowPiece(Prim::Torus, {0, 0.02f, -0.8f}, {90, 0, 0}, {0.3f, 0.9f, 0.3f}, c.glow, 2),
              GlowPiece(Prim::Torus, {0, 0.02f, -1.1f}, {90, 0, 0}, {0.3f, 0.9f, 0.3f}, c.glow, 2)};
    case 3:  // shatter: a turned block with spikes and a short, wide muzzle
      return {Piece(Prim::Cube, {0, -0.05f, 0}, {0, 45, 0}, {0.6f, 0.5f, 0.6f}, c.hull),
              Piece(Prim::Cone, {-0.42f, 0.0f, 0}, {0, 0, 90}, {0.2f, 0.3f, 0.2f}, kSteel),
              Piece(Prim::Cone, {0.42f, 0.0f, 0}, {0, 0, -90}, {0.2f, 0.3f, 0.2f}, kSteel),
              Piece(Prim::Cylinder, {0, 0.0f, -0.5f}, {90, 0, 0}, {0.34f, 0.22f, 0.34f}, kGunmetal),
              GlowPiece(Prim::Torus, {0, 0.0f, -0.72f}, {90, 0, 0}, {0.5f, 1, 0.5f}, c.glow, 2)};
    case 4:  // hunter: a body with a missile pod on each side
      return {Piece(Prim::Sphere, {0, -0.05f, 0}, {}, {0.7f, 0.55f, 0.8f}, c.hull),
              Piece(Prim::Cube, {-0.48f, 0.05f, -0.1f}, {}, {0.26f, 0.26f, 0.6f}, kGunmetal),
              Piece(Prim::Cube, {0.48f, 0.05f, -0.1f}, {}, {0.26f, 0.26f, 0.6f}, kGunmetal),
              Piece(Prim::Cone, {-0.48f, 0.05f, -0.5f}, {-90, 0, 0}, {0.18f, 0.25f, 0.18f}, c.glow,
                    Style::Glow, 1.5f),
              Piece(Prim::Cone, {0.48f, 0.05f, -0.5f}, {-90, 0, 0}, {0.18f, 0.25f, 0.18f}, c.glow,
                    Style::Glow, 1.5f),
              Piece(Prim::Cylinder, {0, 0.0f, -0.5f}, {90, 0, 0}, {0.18f, 0.3f, 0.18f}, kGunmetal)};
    case 5:  // warden: a dome, a glowing emitter rod and a protector ring around it
      return {
          Piece(Prim::Sphere, {0, -0.1f, 0}, {}, {0.8f, 0.6f, 0.8f}, c.hull),
          GlowPiece(Prim::Cylinder, {0, 0.0f, -0.65f}, {90, 0, 0}, {0.08f, 0.5f, 0.08f}, c.glow, 3),
          GlowPiece(Prim::Torus, {0, 0.05f, 0}, {0, 0, 20}, {1.3f, 1, 1.3f}, c.glow, 1.5f),
          GlowPiece(Prim::Sphere, {0, 0.3f, 0}, {}, {0.2f, 0.2f, 0.2f}, c.glow, 2)};
    case 6:  // breaker: a heavy armoured block with a thick barrel
      return {Piece(Prim::Cube, {0, -0.05f, 0.05f}, {}, {0.9f, 0.5f, 0.8f}, c.hull),
              Piece(Prim::Cube, {0, 0.25f, 0.05f}, {}, {0.7f, 0.12f, 0.6f}, kSteel),
              Piece(Prim::Cylinder, {0, 0.0f, -0.6f}, {90, 0, 0}, {0.34f, 0.45f, 0.34f}, kGunmetal),
              GlowPiece(Prim::Torus, {0, 0.0f, -1.05f}, {90, 0, 0}, {0.45f, 1, 0.45f}, c.glow, 2)};
    default:  // scout: a round hull, one barrel and a glowing eye
      return {
          Piece(Prim::Sphere, {0, -0.08f, 0}, {}, {0.82f, 0.7f, 0.82f}, c.hull),
          Piece(Prim::Cylinder, {0, 0.02f, -0.55f}, {90, 0, 0}, {0.24f, 0.42f, 0.24f}, kGunmetal),
          GlowPiece(Prim::Torus, {0, 0.02f, -0.98f}, {90, 0, 0}, {0.34f, 0.9f, 0.34f}, c.glow, 2),
          GlowPiece(Prim::Sphere, {0, 0.32f, -0.12f}, {}, {0.28f, 0.2f, 0.34f}, c.glow, 1.2f)};
  }
}

}  // namespace

std::vector<gf::look::NamedShape> TurretModels() {
  std::vector<gf::look::NamedShape> models;
  for (int t = 0; t < kTurretModels; ++t) {
    models.push_back({"turret" + std::to_string(t) + "base", Base(t)});
    models.push_back({"turret" + std::to_string(t) + "head", Head(t)});
  }
  return models;
}
