// Colours and points in the terms ImGui draws with, shared by everything the interface paints.
#pragma once

#include <imgui.h>

#include <algorithm>

#include <glm/glm.hpp>

namespace gf::desktop {

inline constexpr float kPi = 3.14159265358979f;

inline ImVec2 V(glm::vec2 v) {
  return {v.x, v.y};
}

inline ImU32 Color(glm::vec4 c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                         std::clamp(c.b, 0.0f, 1.0f),
                                         std::clamp(c.a * alphaScale, 0.0f, 1.0f)});
}

inline glm::vec4 Lighter(glm::vec4 c, float amount) {
  return {glm::mix(glm::vec3(c), glm::vec3(1), amount), c.a};
}
inline glm::vec4 Darker(glm::vec4 c, float amount) {
  return {glm::vec3(c) * (1 - amount), c.a};
}

inline bool IsWhite(glm::vec4 c) {
  return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f;
}

}  // namespace gf::desktop
