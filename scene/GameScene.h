// The game's scene: every object, template, reference camera, panel and control, with the values
// the game's design leaves to the scene gathered in `SceneValues`.
#pragma once

#include <glm/glm.hpp>

namespace gf {
class Scene;
}

// Values of the scene, in one place, under readable names.
namespace SceneValues {
// Play field: seven lanes x = -3..3 one unit apart; the turret fires from z = 0 towards -z.
inline constexpr float kLaneSpacing = 1.0f;
inline constexpr int kLaneCount = 7;
inline constexpr float kRowStartZ = -20.0f;   // where new rows of cubes appear
inline constexpr float kWallTriggerZ = 1.0f;  // just behind the turret: a cube here ends the game
inline constexpr float kSideWallX = 3.8f;
inline constexpr float kShotHeight = 1.0f;
inline constexpr int kAimReflections = 1;  // the aim line shows the shot and one rebound
inline constexpr float kAimLineWidth = 0.06f;

// Game flow.
inline constexpr float cameraSize = 120.8f;        // field of view of the home view
inline constexpr float defaultProduceTerm = 3.0f;  // seconds between two rows at the start
// Units a cube advances towards the turret in each physics step: 0.6 units a second.
inline constexpr float defaultCubeVelocity = 0.012f;
inline constexpr const char* playClip = "music_play";  // a short fanfare as play starts

// Sound: the clips and the pictures of the two sound switches.
inline constexpr const char* musicClip = "music_main";
inline constexpr const char* clickClip = "ui_click";
inline constexpr const char* soundOnSprite = "sound_on";
inline constexpr const char* soundOffSprite = "sound_off";
inline constexpr const char* musicOnSprite = "music_on";
inline constexpr const char* musicOffSprite = "music_off";

// Reference camera poses: position, Euler angles in degrees, field of view.
struct CameraPose {
  glm::vec3 position;
  glm::vec3 euler;
  float fov;
};
inline constexpr CameraPose homeCamera{{0.0f, 3.0f, 12.0f}, {8.0f, 180.0f, 0.0f}, 60.0f};
// Play, framed from the far wall just below the HUD to the red line just above the joystick.
// A narrow field of view from further back flattens the perspective: at 60 degrees no pose
// gives a lane of the far rows more than about 39 pixels (37 before), at 40 degrees it takes 46.
// The glides between home and play end at this field of view too, so the picture never jumps.
inline constexpr CameraPose playCamera{{0.0f, 16.0f, 16.6f}, {36.0f, 180.0f, 0.0f}, 40.0f};
// Looks down past the turret, so that it stands in the upper part of the screen, over its panel.
inline constexpr CameraPose turretCamera{{0.0f, 5.5f, 6.0f}, {48.0f, 180.0f, 0.0f}, 45.0f};
inline constexpr CameraPose warpCamera{{0.0f, 8.0f, 12.0f}, {-12.0f, 180.0f, 0.0f}, 90.0f};
// Views 1-4: high above the field looking almost straight down (high enough that the far wall
// clears the HUD and the red line the joystick); low behind the turret; and two side angles,
// mirrored, that look at `kSideViewTarget`.
inline constexpr CameraPose playCamera1{{0.0f, 32.9f, -2.3f}, {82.0f, 180.0f, 0.0f}, 60.0f};
inline constexpr CameraPose playCamera2{{0.0f, 9.0f, 10.0f}, {33.0f, 180.0f, 0.0f}, 68.0f};
inline constexpr CameraPose playCamera3{{5.0f, 23.0f, 9.0f}, {57.1f, 199.7f, 0.0f}, 62.0f};
inline constexpr CameraPose playCamera4{{-5.0f, 23.0f, 9.0f}, {57.1f, 160.3f, 0.0f}, 62.0f};
// What the side views look at: a little nearer the turret than the middle of the field, so the
// near end stays clear of the joystick.
inline constexpr glm::vec3 kSideViewTarget{0.0f, 0.0f, -5.0f};
inline constexpr float SkyboxSpeed = 10.0f;  // degrees a second of game time
// The pose `ToggleCamera(false)` gives the play camera.
inline constexpr glm::vec3 playPosition = playCamera.position;
inline constexpr glm::vec3 playRotation = playCamera.euler;
}  // namespace SceneValues

// Builds the whole scene into `scene` and finishes loading it (creation callbacks run).
void BuildGameScene(gf::Scene& scene);
