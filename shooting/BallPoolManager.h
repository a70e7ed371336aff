// The turret's gun: while a game runs it fires a volley every `shootSpeed` seconds, its pattern
// read from the skill levels in the record at the moment it is fired.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/scene.h"

namespace gf {
class Animator;
}  // namespace gf

class BallBase;
struct GameData;

// One ball of a volley pattern: which template kind it takes and where across the turret it
// leaves (world x; it always leaves at y = 1, z = 0).
enum class VolleyBallKind { Straight, DiagonalLeft, DiagonalRight };
struct VolleyBall {
  VolleyBallKind kind;
  float x;
  bool operator==(const VolleyBall&) const = default;
};

// The balls of one volley, in spawn order. A multi-shot level outside 1..3 logs a warning and
// fires the single-ball pattern.
std::vector<VolleyBall> VolleyPattern(int diagonalShotLv, int doubleShotLv, bool isHeadShot);

class BallPoolManager : public gf::Behaviour {
 public:
  // ---- Settings (set by the scene) ----
  std::vector<gf::Template> Ball;          // ordinary ball per skin, indexed by selectedBall
  std::vector<gf::Template> HeadShotBall;  // head-shot ball per skin, indexed the same way
  gf::Template DiagonalBallLeft;
  gf::Template DiagonalBallRight;
  gf::GameObject* BallContainer = nullptr;  // parent of every ball in flight
  gf::Animator* Shooter = nullptr;          // the turret's animation; "Start" cleared on stop

  // ---- State ----
  // Ordinary volleys since the last head-shot volley; deliberately kept across games.
  int countForHeadshot = 0;

  // Starts the volley unless it already runs (GameManager.isAlreadyBallProduce).
  void ShootBallStart();
  // Stops the volley and takes every ball in flight out of play at once.
  void ShootBallStop();
  // The volley loop; runs until the game is over or ShootBallStop ends it.
  gf::Task SpawnBall();

  // The skin's templates. A skin index with no template (a damaged save) falls back to skin 0
  // with a warning.
  const gf::Template& BallTemplate(int skinIndex) const;
  const gf::Template& HeadShotBallTemplate(int skinIndex) const;
  // The settings of a skin's ordinary ball (its bonusBallPower and bonusHP, for the pause
  // menu), read from the template's prototype; the index is checked as above.
  const BallBase& SkinBallSettings(int skinIndex) const;

  void Awake() override;

 private:
  void FireVolley(const GameData& data);
  int CheckedSkin(int skinIndex, std::size_t templateCount) const;

  mutable std::optional<int> warnedSkinIndex_;  // a bad skin index is reported once, not per volley
};
