/*
 * Adds rewarded advertising to a game scene and ties it to controls that already exist. One
 * LocalAds object receives the banner and the full-screen overlay, and the reward manager and the
 * initialiser both point at that same object. A tap on a reward control goes to ADManager, while
 * the overlay's own two buttons go straight to AdOverlay. Objects built elsewhere are found by
 * name, so renaming one there stops the build here.
 */
#include "scene/RewardsScene.h"

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>

#include "game/SceneObjects.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/SceneUi.h"
#include "services/ADManager.h"
#include "services/InitializeAdsScript.h"
#include "standins/AdOverlay.h"
#include "standins/LocalAds.h"

namespace {

using gf::GameObject;
using SceneUi::Button;
using SceneUi::Label;

GameObject* Require(gf::Scene& scene, const char* name) {
  return SceneUi::Require(scene, "rewards scene", name);
}

// Checks first that the object exists and then that it carries a UiButton, so the failure message
// tells the two cases apart, as in "ContinueButton as a button".
gf::UiButton& ButtonOf(gf::Scene& scene, const char* name) {
  auto* button = Require(scene, name)->GetComponent<gf::UiButton>();
  if (!button) FailConfiguration("rewards scene", std::string(name) + " as a button");
  return *button;
}

// The service's identifiers are settings of the installation, never part of the code.
std::string Setting(const char* variable) {
  // An unset variable gives a null pointer, from which a std::string must not be built; it becomes
  // an empty string, the same as a variable set to nothing.
  const char* value = std::getenv(variable);
  return value ? value : "";
}

// These anchors measure y up, so kTop is 1 here but 0 in SceneBuild, and an offset down from the
// top is negative.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec4 kAdColour{0.95f, 0.55f, 0.12f, 1.0f};

// A strip under the joystick, as low and thin as a phone's banner.
GameObject* BuildBanner(gf::Scene& scene, GameObject* canvas) {
  GameObject* banner = SceneUi::Object(scene, "Banner", canvas, kBottom, {0, 0}, {640, 40}, false);
  // With the pivot on its lower edge the strip covers 0 to 40 pixels above the bottom; a centred
  // pivot would push half of it off the screen.
  banner->GetComponent<gf::UiRect>()->pivot = {0.5f, 0};
  banner->AddComponent<gf::UiImage>()->color = {0.93f, 0.93f, 0.88f, 0.95f};
  auto* text = Label(scene, "BannerText", banner, kCentre, {0, 0}, {620, 36},
                     "AD  \xC2\xB7  advertisement space", 22)
                   ->GetComponent<gf::UiText>();
  text->color = {0.25f, 0.25f, 0.3f, 1};
  return banner;
}

AdOverlay* BuildOverlay(gf::Scene& scene, GameObject* canvas) {
  GameObject* screen =
      SceneUi::Object(scene, "AdOverlay", canvas, kCentre, {0, 0}, {720, 1280}, false);
  screen->AddComponent<gf::UiImage>()->color = {0.02f, 0.02f, 0.04f, 1};
  auto* overlay = screen->AddComponent<AdOverlay>();
  Label(scene, "AdOverlayTitle", screen, kTop, {0, -120}, {640, 60}, "ADVERTISEMENT", 44);
  Label(scene, "AdOverlayNote", screen, kTop, {0, -180}, {640, 50},
        "A rewarded advertisement would play here", 26);
  SceneUi::Object(scene, "AdOverlayPicture", screen, kCentre, {0, 60}, {360, 360})
      ->AddComponent<gf::UiImage>("video", kAdColour);
  overlay->Countdown = Label(scene, "AdCountdown", screen, kCentre, {0, -190}, {640, 70}, "", 44);
  overlay->SkipButton = Button(scene, "AdSkipButton", screen, kBottom, {0, 220}, {300, 100}, "SKIP",
                               {0.35f, 0.35f, 0.42f, 1});
  // Takes the same place as the skip button, so it starts inactive; with both active they would
  // cover each other.
  overlay->CloseButton = Button(scene, "AdCloseButton", screen, kBottom, {0, 220}, {300, 100},
                                "CLOSE", {0.2f, 0.7f, 0.35f, 1}, false);
  overlay->SkipButton->GetComponent<gf::UiButton>()->AddListener([overlay] { overlay->Skip(); });
  overlay->CloseButton->GetComponent<gf::UiButton>()->AddListener(
      [overlay] { overlay->CloseFinished(); });
  return overlay;
}

void BuildOneMoreSkillOffer(gf::Scene& scene, ADManager& rewards) {
  GameObject* accept = Button(scene, "OneMoreSkillButton", Require(scene, "AskOneMoreSkillPanel"),
                              kBottom, {-140, 100}, {240, 100}, "WATCH AD", kAdColour);
  // The capture refers to the ADManager itself, not to the parameter, so it stays valid after this
  // function returns for as long as that component lives.
  accept->GetComponent<gf::UiButton>()->AddListener(
      [&rewards] { rewards.ShowReward_GetOnemoreSkill(); });
}

}  // namespace

void BuildRewardsScene(gf::Scene& scene) {
  GameObject* canvas = Require(scene, "Canvas");
  auto* ads = scene.CreateObject("Ads Service")->AddComponent<LocalAds>();
  ads->Banner = BuildBanner(scene, canvas);
  // Made after the banner because later children of the canvas are drawn over earlier ones.
  ads->overlay = BuildOverlay(scene, canvas);

  auto* rewards = scene.CreateObject("ADManager")->AddComponent<ADManager>();
  rewards->ads = ads;
  // The manager and the initialiser read separate variables, so setting just one leaves the
  // other's identifier empty.
  rewards->gameId = Setting("GLIMMERFORT_ADS_GAME_ID");
  rewards->BallPoolManager = Require(scene, "BallPoolManager");
  auto* initialiser = scene.CreateObject("Initialize Ads")->AddComponent<InitializeAdsScript>();
  initialiser->ads = ads;
  initialiser->gameId = Setting("GLIMMERFORT_ADS_INIT_GAME_ID");

  ButtonOf(scene, "ContinueButton").AddListener([rewards] { rewards->ShowReward(); });
  ButtonOf(scene, "ResetSkillBtn").AddListener([rewards] { rewards->ShowReward_ResetSkills(); });
  BuildOneMoreSkillOffer(scene, *rewards);
}
