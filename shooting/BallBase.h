// The behaviour of every ball: the volley's ordinary, head-shot and diagonal balls and the
// fragments a dying cube releases. The ball's kind is its tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene.h"

struct GameData;

namespace gf {
class Rigidbody;
class TrailRenderer;
}  // namespace gf

namespace BallTags {
inline constexpr std::string_view kBall = "Ball";
inline constexpr std::string_view kHeadShotBall = "HeadShotBall";
inline constexpr std::string_view kDiagonalBall = "DiagonalBall";
inline constexpr std::string_view kParticleBall = "ParticleBall";
}  // namespace BallTags

// Where a ball is put as it leaves play: behind the turret, clear of the field, so nothing
// touches it on its way back to the pool.
inline constexpr glm::vec3 kBallParking{0, 1, 1};

// What a ball can hit that takes damage.
enum class HitTarget { None, Boss, Cube, SpecialCube };

// What one ball contact does to the object it hit, by the ball's and the other's tags. A cube
// is always flashed; a ball of no known kind flashes it without damage.
struct BallHit {
  HitTarget target = HitTarget::None;
  bool dealsDamage = false;
  int damage = 0;          // hit points taken off
  bool playSound = false;  // the cube plays its hit sound
};
BallHit BallHitOn(std::string_view ballTag, std::string_view otherTag, int bonusBallPower,
                  const GameData& data);

// Bounce budget a ball gets on spawn; `current` is kept for a tag that is no ball kind.
int BallBounceBudget(std::string_view ballTag, int bonusHP, int ballHpLv, int current);

// Launch velocity for a direction rule, or nothing for a rule that sets none.
std::optional<glm::vec3> BallLaunchVelocity(int direction, glm::vec3 aim, float ballSpeed);

class BallBase : public gf::Behaviour {
 public:
  // ---- Settings (from the ball template) ----
  int direction = 0;       // flight rule: 0 along the aim, +-1 diagonal, 2..7 fixed fragments
  int bonusHP = 0;         // extra bounce budget of this template
  int bonusBallPower = 0;  // extra damage of this template
  gf::Template ps;         // burst effect
  std::optional<gf::Template> ps_shoot;           // muzzle effect
  std::optional<gf::Template> ps_collision;       // hit on an ordinary cube
  std::optional<gf::Template> ps_collision_King;  // hit on the boss cube
  std::string audioClipBarrier;                   // a barrier stopped the ball
  std::string audioClipHeadShot;  // a head-shot ball struck a cube (others sound the cube's hit)

  // ---- State ----
  int limitBounce = 5;  // remaining bounce budget; reset at every activation

  void ShootEffect();
  void CollisionEffect();
  void KingCollisionEffect();
  void Explode(glm::vec3 position);
  void PlaySoundBarrierExplosion();
  void OnTrailRenderer();

  void Awake() override;
  void OnEnable() override;
  void OnCollisionEnter(const gf::Contact& contact) override;
  void OnTriggerEnter(gf::GameObject& other) override;

 private:
  void HitCube(gf::GameObject& cube, const BallHit& hit);
  void HitSpecialCube(gf::GameObject& cube, const BallHit& hit);
  void TrailOff();
  void Burst();
  void LeavePlay();

  gf::Rigidbody* rigidbody_ = nullptr;
  gf::TrailRenderer* trail_ = nullptr;
};
