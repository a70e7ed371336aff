#include "scene/CollectionScene.h"

#include <string>

#include <glm/glm.hpp>

#include "collection/PanelButtonLabel.h"
#include "collection/RenderTurret.h"
#include "collection/SetBuyButton.h"
#include "collection/SetSelectButton.h"
#include "collection/SetSkinDescription.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "game/SkinCatalogue.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/SceneUi.h"
#include "scene/ShootingScene.h"

namespace {

using gf::GameObject;
using SceneUi::Button;
using SceneUi::Label;

// Layout in the UI model's terms: reference pixels, y up, offsets from the parent's anchor.

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec4 kPanelColour{0.04f, 0.05f, 0.13f, 0.96f};
constexpr glm::vec4 kItemColour{0.10f, 0.13f, 0.27f, 1.0f};
constexpr glm::vec4 kSelectColour{0.16f, 0.45f, 0.95f, 1.0f};
constexpr glm::vec4 kWatchColour{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kLockedColour{0.22f, 0.22f, 0.30f, 1.0f};
constexpr glm::vec4 kCloseColour{0.75f, 0.22f, 0.30f, 1.0f};

GameObject* Require(gf::Scene& scene, const char* name) {
  return SceneUi::Require(scene, "collection scene", name);
}

// ---- The skin panel: two columns of nine skins ----

constexpr glm::vec2 kItemSize{350, 132};
constexpr float kFirstRowTop = 78;

// One skin: its look, name and how-to on a line, then one of its select button, its watch
// button or its lock mark in the same place.
GameObject* BuildSkinItem(gf::Scene& scene, GameObject* panel, int skin, SetSelectButton& buttons) {
  const std::string n = std::to_string(skin);
  const float x = skin % 2 == 0 ? -180.0f : 180.0f;
  const float y = -(kFirstRowTop + kItemSize.y * 0.5f + kItemSize.y * static_cast<float>(skin / 2));
  GameObject* item = SceneUi::Object(scene, "SkinItem" + n, panel, kTop, {x, y}, kItemSize - 6.0f);
  item->AddComponent<gf::UiImage>()->color = kItemColour;

  // Children 0, 1 and 2: the look, the name and the how-to text. The ball as large as the row
  // over the button lets it be (the default skin's: 40), sized as the skins are against it.
  const float lookSize = 22 + 18 * BallSkinSize(skin);
  GameObject* look =
      SceneUi::Object(scene, "SkinLook" + n, item, kTopLeft, {32, -21}, {lookSize, lookSize});
  look->AddComponent<gf::UiImage>("ball_look", BallSkinColour(skin));
  Label(scene, "SkinName" + n, item, kTopLeft, {156, -19}, {190, 30}, "", 22, gf::TextAlign::Left);
  auto* howTo = Label(scene, "SkinHowToText" + n, item, kTopRight, {-72, -19}, {130, 30}, "", 20,
                      gf::TextAlign::Right)
                    ->GetComponent<gf::UiText>();
  howTo->color = {0.7f, 0.75f, 0.9f, 1};

  const glm::vec2 place{0, -18};
  buttons.skinButtons.push_back(Button(scene, "SkinSelect" + n, item, kCentre, place, {300, 96},
                                       TextKey::Select, kSelectColour, false));
  if (Collection::NeedsAdvertisement(skin)) {
    GameObject* watch =
        Button(scene, "SkinAds" + n, item, kCentre, place, {300, 96}, "", kWatchColour, false);
    Label(scene, "SkinAds" + n + "Label", watch, kCentre, {22, 0}, {240, 96},
          TextKey::WatchAdToUnlock, 22);
    SceneUi::Object(scene, "SkinAds" + n + "Icon", watch, {0, 0.5f}, {38, 0}, {44, 44})
        ->AddComponent<gf::UiImage>("video", glm::vec4(1));
    buttons.adsButtons.push_back(watch);
    GameObject* lock = SceneUi::Object(scene, "HowTo" + n, item, kCentre, place, {300, 96});
    lock->AddComponent<gf::UiImage>()->color = kLockedColour;
    SceneUi::Object(scene, "HowTo" + n + "Icon", lock, {0, 0.5f}, {38, 0}, {40, 40})
        ->AddComponent<gf::UiImage>("lock", glm::vec4(0.8f, 0.8f, 0.9f, 1));
    Label(scene, "HowTo" + n + "Label", lock, kCentre, {22, 0}, {240, 96}, TextKey::Locked, 26);
    buttons.HowTos.push_back(lock);
  }
  return item;
}

void BuildSkinPanel(gf::Scene& scene, GameObject* canvas, GameManager& gm) {
  // Built inactive with its behaviours set up: showing it rebuilds it.
  gm.SkinPanel = SceneUi::Object(scene, "SkinPanel", canvas, kCentre, {0, 0}, {720, 1280}, false);
  gm.SkinPanel->AddComponent<gf::UiImage>()->color = kPanelColour;
  Label(scene, "SkinPanelTitle", gm.SkinPanel, kTop, {-40, -42}, {480, 60}, TextKey::BallSkins, 46);
  Button(scene, "CloseSkinPanelButton", gm.SkinPanel, kTopRight, {-56, -42}, {84, 64}, "X",
         kCloseColour)
      ->GetComponent<gf::UiButton>()
      ->AddListener([&gm] { gm.CloseSkinAndTurretPanel(); });

  auto* buttons = gm.SkinPanel->AddComponent<SetSelectButton>();
  buttons->currentSprite = "";  // the chosen one is marked by its gold face
  buttons->defaultSprite = "";
  auto* descriptions = gm.SkinPanel->AddComponent<SetSkinDescription>();
  for (int skin = 0; skin < Collection::kSkinCount; ++skin)
    descriptions->SkinItems.push_back(BuildSkinItem(scene, gm.SkinPanel, skin, *buttons));
}

// ---- The turret panel: seven entries under the turret in view ----

constexpr float kFirstTurretRow = 102, kTurretRowPitch = 96;

void BuildTurretPanel(gf::Scene& scene, GameObject* canvas, GameManager& gm) {
  gm.TurretPanel =
      SceneUi::Object(scene, "TurretPanel", canvas, kBottom, {0, 370}, {720, 740}, false);
  gm.TurretPanel->AddComponent<gf::UiImage>()->color = {0.04f, 0.05f, 0.13f, 0.82f};
  auto* buttons = gm.TurretPanel->AddComponent<SetBuyButton>();
  buttons->currentSprite = "";  // the chosen one is marked by its gold face
  buttons->defaultSprite = "";
  buttons->Console =
      Label(scene, "TurretConsole", gm.TurretPanel, kTop, {0, -26}, {680, 36}, "", 22);
  buttons->Console->GetComponent<gf::UiText>()->color = {0.7f, 0.75f, 0.9f, 1};

  GameObject* startCube = Require(scene, "StartCube");
  GameObject* volley = Require(scene, "BallPoolManager");
  for (int t = 0; t < Collection::kTurretCount; ++t) {
    const std::string n = std::to_string(t);
    // Seven rows of 96 under the console, the last one clear of the panel's (the screen's) edge.
    const float y = -(kFirstTurretRow + kTurretRowPitch * static_cast<float>(t));
    GameObject* entry =
        SceneUi::Object(scene, "TurretToggle" + n, gm.TurretPanel, kTop, {-168, y}, {372, 90});
    entry->AddComponent<gf::UiImage>()->color = kItemColour;
    // One toggle on at a time: the first turret's, until the entry of the chosen one turns its
    // own on as the panel first opens.
    entry->AddComponent<gf::UiToggle>("turrets", t == 0);
    Label(scene, "TurretName" + n, entry, {0, 0.5f}, {170, 0}, {300, 80},
          Collection::TurretTitleKey(t), 22, gf::TextAlign::Left);
    auto* render = entry->AddComponent<RenderTurret>();
    render->turretIndex = t;
    render->Turret = gm.Shooters[t];
    render->turretAnimator = gm.Shooters[t]->GetComponent<gf::Animator>();
    render->BallPooling = volley;
    render->StartPoint = startCube;
    render->ShooterSpotLight = gm.ShooterSpotLight;
    buttons->buyButtons.push_back(Button(scene, "TurretSelect" + n, gm.TurretPanel, kTop, {188, y},
                                         {300, 96}, TextKey::Select, kSelectColour));
  }
}

}  // namespace

void BuildTurretModels(gf::Scene& scene, GameManager& gm, GameObject& startCube) {
  for (int t = 0; t < Collection::kTurretCount; ++t) {
    const std::string n = std::to_string(t);
    GameObject* model = scene.CreateObject("Shooter" + n, &startCube, t == 0);
    model->AddComponent<gf::Animator>();
    GameObject* base = scene.CreateObject("ShooterBase" + n, model);
    base->AddComponent<gf::MeshRenderer>(gf::MeshKind::Custom)->shape = "turret" + n + "base";
    GameObject* head = scene.CreateObject("ShooterHead" + n, model);
    head->AddComponent<gf::MeshRenderer>(gf::MeshKind::Custom)->shape = "turret" + n + "head";
    gm.Shooters.push_back(model);
  }
  gm.ShooterSpotLight = scene.CreateObject("ShooterSpotLight", &startCube);
  gm.ShooterSpotLight->SetLocalPosition({0, 2.5f, 1.0f});
  gm.ShooterSpotLight->SetEulerAngles({70, 180, 0});
  auto* light = gm.ShooterSpotLight->AddComponent<gf::Light>();
  light->kind = gf::LightKind::Spot;
  light->color = {0.7f, 0.9f, 1.0f, 1};
  light->intensity = 1.5f;
  light->range = 6;
  light->spotAngle = 50;
}

void BuildCollectionScene(gf::Scene& scene, GameManager& gm) {
  GameObject* canvas = Require(scene, "Canvas");
  GameObject* home = Require(scene, "HomePanel");
  Button(scene, "SkinPanelButton", home, kTopLeft, {190, -360}, {220, 90}, TextKey::Skins,
         kSelectColour);
  // The new-skin marks: red badges by the skins button's top right corner, beside it rather than
  // on it, as the button is drawn over what home holds before it.
  for (GameObject* mark : {gm.AlertSkin, gm.AlertSkin2})
    if (auto* rect = mark ? mark->GetComponent<gf::UiRect>() : nullptr) {
      rect->anchor = kTopLeft;
      rect->offset = {324, -312};
      rect->size = {40, 40};
      if (auto* text = mark->GetComponent<gf::UiText>()) text->fontSize = 30;
      auto* badge = mark->AddComponent<gf::UiImage>();
      badge->color = {0.92f, 0.22f, 0.3f, 1};
      badge->raycastTarget = false;  // a tap by the corner goes to what is under it
    }
  BuildSkinPanel(scene, canvas, gm);
  BuildTurretPanel(scene, canvas, gm);
  auto* descriptions = gm.SkinPanel->GetComponent<SetSkinDescription>();
  Require(scene, "SkinPanelButton")->GetComponent<gf::UiButton>()->AddListener([&gm, descriptions] {
    gm.OpenSkinPanel();
    descriptions->ReRendering();
  });
  // Not on the home panel: pressed again in the turret view it goes home. Its frame is placed as
  // the home panel is, so that on a window of another shape it still pairs with SKINS rather than
  // keeping to the window's corner.
  GameObject* turretFrame =
      SceneUi::Object(scene, "TurretPanelButtonFrame", canvas, kCentre, {0, 0}, {720, 1280});
  GameObject* turretButton = Button(scene, "TurretPanelButton", turretFrame, kTopRight,
                                    {-190, -360}, {220, 90}, TextKey::Turrets, kSelectColour);
  // Shown only at home and in the turret view, from the next frame on: a press in the frame that
  // left home (for play, say) must not start a move of its own.
  turretButton->GetComponent<gf::UiButton>()->AddListener([&gm, home] {
    if (home->activeInHierarchy() || gm.TurretPanel->activeInHierarchy()) gm.OpenTurretPanel();
  });
  auto* label = scene.CreateObject("TurretPanelButtonShow")->AddComponent<PanelButtonLabel>();
  label->button = turretButton;
  label->home = home;
  label->turretPanel = gm.TurretPanel;
  label->covers = {gm.SkinPanel, Require(scene, "LeaderboardScreen")};
  label->homeOffset = {-190, -360};
  label->turretViewOffset = {-130, -90};
}
