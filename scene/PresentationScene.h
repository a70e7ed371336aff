// The small presentation behaviours, placed where a player sees them: the blinking boss label,
// the bobbing hint arrows, labels that face the camera, the spinning and orbiting props of the
// home and play scenes, the turret's flash on play, the spotlight of a new player's first skill
// choice and the frame-time readout.
#pragma once

namespace gf {
class Scene;
}
class GameManager;

// Values of the props, in one place.
namespace PresentationValues {
inline constexpr const char* kFrameCheckName = "FrameCheck";
}  // namespace PresentationValues

void BuildPresentationScene(gf::Scene& scene, GameManager& gm);
