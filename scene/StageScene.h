// The cubes-and-stages part of the game's scene: the cube producer with every cube template,
// the start points, the cube container, the walls and frame of the play field, and the two
// barriers.
#pragma once

#include <glm/glm.hpp>

#include "scene/GameScene.h"

namespace gf {
class GameObject;
class Scene;
}  // namespace gf

class CubeProducer;

// Values of the stage, under readable names.
namespace StageValues {
// Stage pacing.
inline constexpr float levelSectionTerm = 5;      // a boss every five waves
inline constexpr float marginPreProduceTerm = 3;  // the wave's first row gets clear of the boss
inline constexpr float marginProduceTerm = 10;    // boss in play before the second barrier run

// Where cubes start: rows across the seven lanes at the far end, the boss between two lanes.
inline constexpr glm::vec3 CubeStartPoint{0, SceneValues::kShotHeight, SceneValues::kRowStartZ};
inline constexpr glm::vec3 KingMobCubeStartPoint{0.5f, SceneValues::kShotHeight,
                                                 SceneValues::kRowStartZ};

// Cube looks.
inline constexpr float kCubeSize = 0.9f;         // a lane is 1 wide: a gap between neighbours
inline constexpr float kKingMobCubeSize = 1.8f;  // a boss covers two lanes
inline constexpr int kCubeTemplatesPerSeries = 3;
// Bosses of waves 5 to 200 each have their own template; later ones reuse the last.
inline constexpr int kKingMobTemplateCount = 40;

// The play field's boundaries.
inline constexpr float kFieldHeight = 2;  // vertical extent of walls and triggers
inline constexpr float kWallThickness = 0.4f;
inline constexpr float kFarWallZ = -21.8f;  // behind the start line: balls rebound here
inline constexpr float kFieldNearZ = 2.2f;  // the side walls reach past the wall trigger
inline constexpr float kWallTriggerDepth = 0.2f;
inline constexpr float kFrameInset = 0.5f;   // the frame runs this far outside the walls
inline constexpr float kBoundsInset = 1.0f;  // the balls' bounds run this far outside the frame
inline constexpr float kFrameBarWidth = 0.2f;

// Barriers wait out of sight at the far end until they are switched on.
inline constexpr glm::vec3 kBarrierRest{0, SceneValues::kShotHeight, SceneValues::kRowStartZ};
}  // namespace StageValues

struct StageSceneObjects {
  CubeProducer* producer = nullptr;
  gf::GameObject* cubeContainer = nullptr;
  gf::GameObject* frame = nullptr;
  gf::GameObject* wall = nullptr;
  gf::GameObject* barrier = nullptr;
  gf::GameObject* barrier2 = nullptr;
};

// Builds the stage into `scene`. Objects the scene already has are used rather than doubled:
// the object "CubeProducer" receives the producer, the object tagged "CubeContainer" becomes the
// cube container, and the object "Frame" receives the frame's bars; each is created (the frame
// hidden, as at home) when missing. Works before or after loading finishes.
StageSceneObjects BuildStageScene(gf::Scene& scene);
