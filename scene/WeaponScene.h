// The weapons' part of the game's scene: the laser beam and the two guided missiles, the
// protector's orbiting ball, the fragment balls of the fragile-cube skill and their parent.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace WeaponValues {
inline constexpr float kProtectorOrbitRadius = 3.2f;  // about the protector's pivot
inline constexpr float kProtectorRadius = 0.35f;
inline constexpr glm::vec3 kLaserSize{0.5f, 1, 1};  // the beam's trigger: one lane, one step deep
inline constexpr float kMissileRadius = 0.25f;
}  // namespace WeaponValues

class GameManager;

// The panels that hold play: while one is shown the weapons are out of sight.
using PanelsOverPlay = std::vector<gf::GameObject*>;

gf::Template LaserTemplate(const PanelsOverPlay& covers);
// 1 launches to the left, 2 to the right.
gf::Template GuidedMissileTemplate(int index, const PanelsOverPlay& covers);

// Builds into a scene that already holds the skill manager ("Skill Manager", with its
// "BallProtector") and "BallContainer", and the game's panels; call it before loading finishes.
void BuildWeaponScene(gf::Scene& scene, const GameManager& gm);
