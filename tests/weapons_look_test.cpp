// How the weapons and the bomb's flash read in the window: what the front end gathers from the
// real scene's templates.
#include <gtest/gtest.h>

#include <algorithm>

#include "field_fixture.h"
#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"
#include "stage/TimeStopAndBombCubes.h"

namespace {

using gf::desktop::FrameView;
using gf::desktop::Prim;
using gf::desktop::Style;

class WeaponLookTest : public FieldLookTest {
 protected:
  static bool Glows(const gf::desktop::SolidInstance& s) {
    return static_cast<int>(s.params.w) == static_cast<int>(Style::Glow) && s.params.z >= 1;
  }
};

TEST_F(WeaponLookTest, BeamGlowsAlongItsLaneAndTheProtectorShowsItsOrbit) {
  gf::GameObject* beam = scene().pool().Spawn(skills().Laser, {0, 1, 6}).get();
  // A spawned beam picks its own lane, so it is moved to x 0, where the sprite filter below looks.
  beam->SetPosition({0, 1, -8});
  skills().BallProtector->SetActive(true);
  const FrameView view = Gather();

  const auto& cubes = view.opaque[static_cast<int>(Prim::Cube)];
  EXPECT_TRUE(std::any_of(cubes.begin(), cubes.end(), Glows)) << "a bright beam";
  // The range starts inverted, so with no matching sprite the difference is about -2e9 and the
  // check fails.
  float zMin = 1e9f, zMax = -1e9f;
  // The protector's orbit reaches only to z -1.2 (pivot at 2, radius 3.2), so z below -2 leaves it
  // out.
  for (const gf::desktop::Sprite& s : view.sprites)
    if (std::abs(s.position.x) < 0.01f && s.position.y > 0.5f && s.position.z < -2) {
      zMin = std::min(zMin, s.position.z);
      zMax = std::max(zMax, s.position.z);
    }
  EXPECT_GT(zMax - zMin, 3) << "its halo runs down the lane";
  EXPECT_FALSE(view.ribbons.empty()) << "the protector's orbit is drawn on the floor";
  const auto& spheres = view.opaque[static_cast<int>(Prim::Sphere)];
  EXPECT_TRUE(std::any_of(spheres.begin(), spheres.end(), Glows)) << "a glowing protector";
}

// The panels that hold play are laid over the field, which shows through them dimmed; a glowing
// weapon frozen under one would read as lying over the panel. Each goes out of sight with the
// panel up and comes back when play returns.
TEST_F(WeaponLookTest, NoWeaponGlowsUnderAPanelThatHoldsPlay) {
  gf::GameObject* beam = scene().pool().Spawn(skills().Laser, {0, 1, 6}).get();
  beam->SetPosition({0, 1, -8});
  gf::GameObject* missile = scene().pool().Spawn(skills().GuidedMissile1, {-2, 1, -4}).get();
  const auto weapons = [&](bool on) {
    for (gf::GameObject* weapon : {beam, missile, skills().BallProtector}) weapon->SetActive(on);
    Frames(1);
  };
  // What glows: solid shapes, halos, and lines and trails that can be seen.
  const auto glowing = [this] {
    const FrameView view = Gather();
    int n = 0;
    for (const auto& shapes : view.opaque)
      n += static_cast<int>(std::count_if(shapes.begin(), shapes.end(), Glows));
    const auto ribbons = std::count_if(view.ribbons.begin(), view.ribbons.end(),
                                       [](const auto& v) { return v.color.a > 0.01f; });
    return std::tuple{n, view.sprites.size(), ribbons};
  };
  weapons(false);
  const auto bare = glowing();
  weapons(true);
  const auto armed = glowing();
  ASSERT_GE(std::get<0>(armed), std::get<0>(bare) + 2) << "the beam and the protector glow";
  ASSERT_GT(std::get<1>(armed), std::get<1>(bare)) << "with their halos";
  ASSERT_GT(std::get<2>(armed), std::get<2>(bare)) << "the protector's orbit and the trails";
  for (gf::GameObject* panel :
       {gm().SkillPanel, gm().AskOneMoreSkillPanel, gm().PausePanel, gm().GameOverPannel}) {
    SCOPED_TRACE(panel->name);
    panel->SetActive(true);
    weapons(false);
    const auto coveredBare = glowing();
    weapons(true);
    EXPECT_EQ(glowing(), coveredBare) << "nothing of the weapons under the panel";
    panel->SetActive(false);
    Frames(1);
    // Trails grow and shrink as the weapons move: the lines only have to be seen again.
    const auto back = glowing();
    EXPECT_EQ(std::get<0>(back), std::get<0>(armed)) << "the weapons back in play";
    EXPECT_EQ(std::get<1>(back), std::get<1>(armed)) << "and their halos";
    EXPECT_GT(std::get<2>(back), std::get<2>(coveredBare)) << "and their lines";
  }
}

TEST_F(WeaponLookTest, ABombGoingOffFlashesTheWholeField) {
  gf::GameObject* bomb =
      scene().pool().Spawn(producer().BombCube, {2, 1, -15}, producer().CubeCotroller).get();
  bomb->GetComponent<SpecialCubeBase>()->SetHP(100000);
  Advance(0.12);
  const FrameView view = Gather();
  const gf::desktop::SolidInstance* flash = nullptr;
  // Column 2 of the model matrix is the scaled z axis, so its length measures the cube along the
  // field.
  for (const auto& s : view.translucent[static_cast<int>(Prim::Cube)])
    if (Glows(s) && glm::length(glm::vec3(s.model[2])) > 20) flash = &s;
  ASSERT_NE(flash, nullptr) << "a glowing sheet as long as the field";
  EXPECT_NEAR(flash->model[3].x, 0, 1e-3) << "over the field, wherever the bomb was";
  EXPECT_GT(flash->color.a, 0.2f);
  Advance(0.6);
  const FrameView later = Gather();
  for (const auto& s : later.translucent[static_cast<int>(Prim::Cube)])
    EXPECT_FALSE(Glows(s) && glm::length(glm::vec3(s.model[2])) > 20) << "and fades out";
}

}  // namespace
