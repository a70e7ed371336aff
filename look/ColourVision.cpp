/*
 * Simulates how a colour looks with a colour-vision deficiency and measures how far apart two
 * colours look. Both jobs first undo the sRGB curve, because their matrices work on linear light.
 * SeenWith then encodes its result as sRGB again, while ColourDistance goes on through XYZ to Lab
 * and takes the straight-line distance there. No state is kept between calls.
 */
#include "look/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace {

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
  // The simulation can push a channel out of range: pure green seen with protanopia comes out with
  // red 1.052583 and blue -0.048116, which become 1 and 0 here.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB; glm's matrices are built
// column by column, so each is written transposed.
glm::mat3 Simulation(ColourVision vision) {
  switch (vision) {
    case ColourVision::Protanopia:
      return glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f,
                                      0.099216f, -0.003882f, -0.048116f, 1.051998f));
    case ColourVision::Deuteranopia:
      return glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f,
                                      0.047413f, -0.011820f, 0.042940f, 0.968881f));
    case ColourVision::Tritanopia:
      break;
  }
  return glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                                  0.147602f, 0.004733f, 0.691367f, 0.303900f));
}

glm::vec3 Lab(glm::vec3 srgb) {
  const glm::vec3 lin(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
  // D65 white.
  const glm::vec3 xyz(0.4124f * lin.r + 0.3576f * lin.g + 0.1805f * lin.b,
                      0.2126f * lin.r + 0.7152f * lin.g + 0.0722f * lin.b,
                      0.0193f * lin.r + 0.1192f * lin.g + 0.9505f * lin.b);
  // Dividing by the white point brings white to about 1 on each axis, so it ends at lightness 100
  // with almost no hue; the straight branch of f takes black to lightness 0.
  const glm::vec3 n = xyz / glm::vec3(0.95047f, 1.0f, 1.08883f);
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116 * f(n.y) - 16, 500 * (f(n.x) - f(n.y)), 200 * (f(n.y) - f(n.z))};
}

}  // namespace

const char* ColourVisionName(ColourVision vision) {
  switch (vision) {
    case ColourVision::Protanopia:
      return "protanopia";
    case ColourVision::Deuteranopia:
      return "deuteranopia";
    case ColourVision::Tritanopia:
      break;
  }
  return "tritanopia";
}

glm::vec3 SeenWith(ColourVision vision, glm::vec3 srgb) {
  const glm::vec3 lin(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
  const glm::vec3 seen = Simulation(vision) * lin;
  return {ToSrgb(seen.r), ToSrgb(seen.g), ToSrgb(seen.b)};
}

float ColourDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(Lab(a) - Lab(b));
}
