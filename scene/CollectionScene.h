// The collection's part of the game scene: the seven turret models on the field, the skin panel
// and the turret panel with their controls.
#pragma once

class GameManager;
namespace gf {
class Scene;
class GameObject;
}  // namespace gf

// Puts the seven turret models under `startCube` (only the chosen one shows), each with a fixed
// base as its first child and the turning head, where the aim line starts, as its second; and
// the turret's spot light. Sets the controller's `Shooters` and `ShooterSpotLight`.
void BuildTurretModels(gf::Scene& scene, GameManager& gm, gf::GameObject& startCube);

// Builds the home controls and both panels into a scene that already holds the "Canvas", the
// "HomePanel", "StartCube" with its turret models, "BallPoolManager" and the skill manager's
// "Sun"; call it before loading finishes.
void BuildCollectionScene(gf::Scene& scene, GameManager& gm);
