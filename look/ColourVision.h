// How a colour looks to a player with one of the three common colour-vision deficiencies, and how
// far apart two colours look, so a palette can be checked against them.
#pragma once

#include <array>

#include <glm/glm.hpp>

enum class ColourVision { Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<ColourVision, 3> kColourVisions = {
    ColourVision::Protanopia, ColourVision::Deuteranopia, ColourVision::Tritanopia};
const char* ColourVisionName(ColourVision vision);

// The sRGB colour (0..1) as seen with the deficiency at its full strength.
glm::vec3 SeenWith(ColourVision vision, glm::vec3 srgb);
// The CIE 1976 colour difference between two sRGB colours: about 2 is just noticeable, above
// 20 two things read as different colours at a glance.
float ColourDistance(glm::vec3 a, glm::vec3 b);
