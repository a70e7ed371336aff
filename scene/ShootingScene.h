// The shooting part of the game's scene: the volley object and every ball template.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

class BallPoolManager;

namespace ShootingValues {
inline constexpr int kBallSkinCount = 18;  // skins 0..17
inline constexpr float kBallRadius = 0.2f;
}  // namespace ShootingValues

// What a ball template is made of.
struct BallTemplateSettings {
  std::string name;  // the template's (and pool's) name; unique in the game
  std::string tag;   // the ball's kind
  int direction = 0;
  int bonusHP = 0;
  int bonusBallPower = 0;
  glm::vec4 colour{1};
  // The look in flight: drawn size (times the collider's), glow, and trail.
  float size = 1;
  float glow = 0.8f;
  float trailTime = 0.3f;
  float trailWidth = 1;  // times the radius
};

// A ball: sphere collider and gravity-free rigid body on the ball layer, trail, BallBase.
gf::Template MakeBallTemplate(const BallTemplateSettings& settings);

// The colour of a ball skin (skin 0's for an index that names none).
glm::vec4 BallSkinColour(int skinIndex);
// The drawn size of a ball skin, times the collider's.
float BallSkinSize(int skinIndex);

// The ball templates of the game.
gf::Template SkinBallTemplate(int skinIndex);          // tag "Ball"
gf::Template SkinHeadShotBallTemplate(int skinIndex);  // tag "HeadShotBall"
gf::Template DiagonalBallTemplate(int direction);      // tag "DiagonalBall"; -1 left, 1 right
// The six fragments a dying cube releases with the fragile-cube skill, in release order, each
// flying its own fixed way (tag "ParticleBall").
std::vector<gf::Template> FragmentBallTemplates();

// Builds the object "BallPoolManager" with the volley, firing into `ballContainer`.
BallPoolManager& BuildShootingScene(gf::Scene& scene, gf::GameObject& ballContainer);
