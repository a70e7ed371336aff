#include "scene/SkillScene.h"

#include <string>

#include "game/SceneObjects.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/SceneUi.h"
#include "skills/SetSkill.h"
#include "skills/SetSkillImage.h"
#include "skills/SkillManager.h"

namespace {

using gf::GameObject;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTopCentre{0.5f, 1.0f};
constexpr glm::vec2 kBottomCentre{0.5f, 0.0f};
constexpr glm::vec4 kCardColour{0.12f, 0.16f, 0.32f, 1.0f};
constexpr glm::vec4 kLevelColour{1.0f, 0.85f, 0.35f, 1.0f};

GameObject* Require(gf::Scene& scene, const char* name) {
  // Fixes the owner's name, so that a failed lookup is reported as the skill scene's.
  return SceneUi::Require(scene, "skill scene", name);
}

// The pictures are sprite names the front end draws; one per skill and a fallback.
void SetPictures(SkillManager& skills) {
  // All of these are plain strings, so a name that matches no sprite of the front end still
  // compiles.
  skills.tempSprite = "skill_unknown";
  skills.ShootSpeedSprite = "skill_shootSpeed";
  skills.DoubleShotSprite = "skill_doubleShot";
  skills.DiagonalShotSprite = "skill_diagonalShot";
  skills.DiagonalShotPowerSprite = "skill_diagonalShotPower";
  skills.BallPowerSprite = "skill_ballPower";
  skills.FragileCubeSprite = "skill_fragileCube";
  skills.FragilePowerSprite = "skill_fragilePower";
  skills.BallSpeedSprite = "skill_ballSpeed";
  skills.ProtectorPowerSprite = "skill_protectorPower";
  skills.ProtectorSpeedSprite = "skill_protectorSpeed";
  skills.ProtectorSprite = "skill_protector";
  skills.BallHpSprite = "skill_ballHP";
  skills.PassBarrierSprite = "skill_passBarrier";
  skills.LaserSprite = "skill_laser";
  skills.LaserTermSprite = "skill_laserTerm";
  skills.HeadShotSprite = "skill_headShot";
  skills.HeadShotPowerSprite = "skill_headShotPower";
  skills.KingSlayerSprite = "skill_kingSlayer";
  skills.GuidedMissileSprite = "skill_guidedMissile";
  skills.GuidedMissilePowerSprite = "skill_guidedMissilePower";
}

// Cards side by side under the tutorial arrows, which point at x = -220, 0 and 220.
GameObject* BuildCard(gf::Scene& scene, GameObject* panel, int index) {
  const std::string name = "SkillCard" + std::to_string(index);
  GameObject* card = SceneUi::Object(scene, name, panel, kCentre,
                                     {220.0f * static_cast<float>(index - 1), 0}, {200, 440});
  card->AddComponent<gf::UiImage>()->color = kCardColour;
  card->AddComponent<gf::UiButton>();
  auto* widget = card->AddComponent<SetSkill>();

  GameObject* picture =
      SceneUi::Object(scene, name + "Image", card, kTopCentre, {0, -94}, {144, 144});
  widget->SkillImage = picture->AddComponent<gf::UiImage>();
  // Under the picture: the name, what it does, and the level it brings, with clear space
  // between them for a two-line name over a three-line effect at the largest text size.
  GameObject* label = SceneUi::Object(scene, name + "Name", card, kTopCentre, {0, -218}, {190, 80});
  widget->SkillName = label->AddComponent<gf::UiText>("", 28);
  GameObject* effect =
      SceneUi::Object(scene, name + "Effect", card, kTopCentre, {0, -320}, {190, 96});
  widget->SkillEffect = effect->AddComponent<gf::UiText>("", 22);
  GameObject* level =
      SceneUi::Object(scene, name + "Level", card, kBottomCentre, {0, 36}, {190, 48});
  widget->SkillLevel = level->AddComponent<gf::UiText>("", 24);
  widget->SkillLevel->color = kLevelColour;
  return card;
}

void BuildThumbnailTemplate(SkillManager& skills) {
  skills.SkillThumb = {
      "SkillThumb", [](GameObject& thumb) {
        thumb.AddComponent<gf::UiRect>(glm::vec2(0, 1), glm::vec2(0), glm::vec2(52, 52));
        auto* widget = thumb.AddComponent<SetSkillImage>();
        widget->SkillImage = thumb.AddComponent<gf::UiImage>();
        // How many times the skill was taken, on a dark tag in the corner: large enough to read
        // and inside the thumbnail.
        GameObject* level = SceneUi::Label(thumb.scene(), kThumbnailLevelName, &thumb, {1, 0},
                                           {-18, 11}, {36, 26}, "", 20);
        level->AddComponent<gf::UiImage>()->color = {0.03f, 0.04f, 0.1f, 0.85f};
      }};
}

void BuildDeclineControl(gf::Scene& scene, GameObject* askPanel, SkillManager& skills) {
  // Sits 140 right of the centre and is 240 wide, which keeps it in the right half of the 600-wide
  // panel and leaves the left half free for another control.
  GameObject* decline =
      SceneUi::Object(scene, "NoThanksButton", askPanel, kBottomCentre, {140, 100}, {240, 100});
  decline->AddComponent<gf::UiImage>()->color = {0.16f, 0.45f, 0.95f, 1.0f};
  // The handler holds a reference to the manager, which must therefore outlive this button.
  decline->AddComponent<gf::UiButton>()->AddListener([&skills] { skills.NoThanks(); });
  SceneUi::Object(scene, "NoThanksButtonLabel", decline, kCentre, {0, 0}, {240, 100})
      ->AddComponent<gf::UiText>("NO THANKS", 34);
}

}  // namespace

void BuildSkillScene(gf::Scene& scene) {
  // Built inactive and switched on once set up, so the manager's start-up checks see its
  // settings even when the scene is already running.
  GameObject* manager = scene.CreateObject("Skill Manager", nullptr, /*active=*/false);
  SkillManager& skills = *manager->AddComponent<SkillManager>();
  skills.SkillPanel = Require(scene, "SkillPanel");
  skills.ResetSkillBtn = Require(scene, "ResetSkillBtn");
  skills.Frame = Require(scene, "Frame");
  skills.Warp = Require(scene, "Warp");
  skills.BallContainer = Require(scene, "BallContainer");
  SetPictures(skills);

  // Needs SkillPanel, set above, as the cards' parent. The loop index is both the slot in
  // SkillButtons and the place on the panel, so slot 0 is the left card.
  for (int i = 0; i < 3; ++i) skills.SkillButtons[i] = BuildCard(scene, skills.SkillPanel, i);

  GameObject* history = Require(scene, "HistoryPanel");
  // Content takes the history panel's own size and so covers it. A panel without a UiRect has no
  // size to copy, and 600 x 220 is used instead.
  skills.Content = SceneUi::Object(scene, "Content", history, kCentre, {0, 0},
                                   history->GetComponent<gf::UiRect>()
                                       ? history->GetComponent<gf::UiRect>()->size
                                       : glm::vec2(600, 220));
  BuildThumbnailTemplate(skills);

  // The protector's orbiting ball hangs under this holder; the skills only show and hide it.
  skills.BallProtector = scene.CreateObject("BallProtector", nullptr, /*active=*/false);

  BuildDeclineControl(scene, Require(scene, "AskOneMoreSkillPanel"), skills);
  // Any new setting of the manager belongs above this line, or its start-up checks will run
  // without it.
  manager->SetActive(true);
}
