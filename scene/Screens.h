// The screens of the interface, each built under the canvas by its own file, in the order the
// game scene builds them (later ones are drawn over earlier ones).
#pragma once

#include "scene/SceneBuilder.h"

class GameManager;

namespace SceneBuild {

// Where the two alert panels stand, y down from the top of the reference layout: in play over
// the middle of the field, under the boss label and its tip (the far rows, where new cubes come
// in and the player aims, stay in sight), at home between the turret and the play control.
inline constexpr float kPlayAlertY = 600, kPlayAlert2Y = 696;
inline constexpr float kHomeAlertY = 762, kHomeAlert2Y = 858;

// Home, and the question whether to resume the saved game.
void BuildHome(SceneBuilder& b, GameObject* canvas, GameManager& gm);
// Play: best and wave, the pause button, the joystick.
void BuildHud(SceneBuilder& b, GameObject* canvas, GameManager& gm);
// The effects and music switches, at home and in play.
void BuildSound(SceneBuilder& b, GameObject* canvas, GameManager& gm);
void BuildPause(SceneBuilder& b, GameObject* canvas, GameManager& gm);
void BuildGameOver(SceneBuilder& b, GameObject* canvas, GameManager& gm);
// The skill panel's frame (its cards are the skill scene's) and the one-more-skill question.
void BuildSkillScreens(SceneBuilder& b, GameObject* canvas, GameManager& gm);
void BuildAlertsAndTips(SceneBuilder& b, GameObject* canvas, GameManager& gm);

}  // namespace SceneBuild
