// The online services' part of the game scene: the games service and the game's manager of it,
// the leaderboard control on the home screen, the service's leaderboard screen and the review
// prompt of the game-over screen.
#pragma once

class GameManager;
namespace gf {
class GameObject;
class Scene;
}  // namespace gf

namespace SceneValues {
// The board of best scores, as the games service names it.
inline constexpr const char* kLeaderboardId = "glimmerfort_best_wave";
// The game's package in the app store; the store page address is built from it.
inline constexpr const char* kPackageIdentifier = "io.glimmerfort.game";
}  // namespace SceneValues

// Builds into a scene that already holds the game controller, its home panel and `canvas`; call
// it after every other screen (the service's screens are drawn over the game) and before
// loading finishes.
void BuildServicesScene(gf::Scene& scene, gf::GameObject* canvas, GameManager& gm);
