#include "scene/PresentationScene.h"

#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SkinCatalogue.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "presentation/Blinking.h"
#include "presentation/BounceArrow.h"
#include "presentation/BounceEffect.h"
#include "presentation/FrameCheck.h"
#include "presentation/GameOverSummary.h"
#include "presentation/HintFade.h"
#include "presentation/InvertedMask.h"
#include "presentation/PassingNotes.h"
#include "presentation/PlaceWithScreen.h"
#include "presentation/PlayOnlyLook.h"
#include "presentation/RotateCube.h"
#include "presentation/SavedGameNote.h"
#include "presentation/ShowWith.h"
#include "presentation/SkillHistorySummary.h"
#include "presentation/SkinCelebration.h"
#include "presentation/Transplantation.h"
#include "scene/PlayFeedbackScene.h"
#include "scene/SceneUi.h"
#include "scene/Screens.h"
#include "scene/ShootingScene.h"

namespace {

using gf::GameObject;

// The home scene's planet, off to the side of the view, and the satellite that orbits it. Its
// band holds the whole orbit (x from 3.5 to 9.5, 2 clear of the edge): a drop back in on the far
// side would put it 10 units off the planet, on a wider circle each time round.
constexpr glm::vec3 kPlanetAt{6.5f, 8.5f, -10};
constexpr float kPlanetSize = 3.2f;
constexpr int kPlanetSpin = 14;                     // degrees a second
constexpr glm::vec3 kSatelliteAt{3.5f, 8.8f, -10};  // 3 units in from the planet
constexpr float kSatelliteSpeed = 40;
constexpr float kSatelliteBand = 16;  // controlCriteria: the band is x within +-12.5
constexpr float kSatelliteReturn = 1.5f;
constexpr int kSatelliteTumble = 120;

// Two beacons spin at the far corners of the play field.
constexpr glm::vec3 kBeaconAt{4.8f, 1.2f, -15};
constexpr int kBeaconSpin = 90;

// The spotlight of a new player's first skill choice: the cards in full light, the field dimmed.
constexpr glm::vec2 kSpotlightMargin{24, 24};
constexpr glm::vec4 kDim{0, 0, 0.04f, 0.55f};

GameObject* Prop(gf::Scene& scene, const char* name, gf::MeshKind mesh, glm::vec4 colour,
                 glm::vec3 at, glm::vec3 scale, GameObject* parent = nullptr) {
  GameObject* o = scene.CreateObject(name, parent);
  o->SetPosition(at);
  o->SetLocalScale(scale);
  o->AddComponent<gf::MeshRenderer>(mesh, std::make_shared<gf::Material>(name, colour));
  return o;
}

// The props stand in the home scene only: the play views look the other way at the same sky.
void BuildHomeProps(gf::Scene& scene, GameManager& gm) {
  GameObject* holder = scene.CreateObject("Props");
  GameObject* props = scene.CreateObject("HomeProps", holder);
  auto* follow = holder->AddComponent<ShowWith>();
  follow->target = props;
  follow->leader = gm.HomePanel;

  GameObject* planet = Prop(scene, "Planet", gf::MeshKind::Sphere, {0.25f, 0.75f, 0.85f, 1},
                            kPlanetAt, glm::vec3(kPlanetSize), props);
  planet->AddComponent<RotateCubeY>()->rotateSpeed = kPlanetSpin;
  // A tilted ring on the planet shows its spin.
  GameObject* ring = Prop(scene, "PlanetRing", gf::MeshKind::Cylinder, {0.95f, 0.8f, 0.55f, 0.8f},
                          kPlanetAt, {1.7f, 0.02f, 1.7f}, planet);
  ring->SetLocalRotation(glm::quat(glm::radians(glm::vec3(24, 0, 12))));

  GameObject* satellite = scene.CreateObject("Satellite", props);
  satellite->SetPosition(kSatelliteAt);
  auto* orbit = satellite->AddComponent<Transplantation>();
  orbit->Planet = planet;
  orbit->speed = kSatelliteSpeed;
  orbit->controlCriteria = kSatelliteBand;
  orbit->activateTimeTerm = kSatelliteReturn;
  GameObject* body = Prop(scene, "SatelliteBody", gf::MeshKind::Cube, {0.9f, 0.9f, 1.0f, 1},
                          kSatelliteAt, glm::vec3(0.9f), satellite);
  body->AddComponent<RotateCube>()->rotateSpeed = kSatelliteTumble;
}

// A beacon is a lamp on a post, not a block: nothing that stands outside the walls may read as a
// cube coming down a lane.
void BuildPlayProps(gf::Scene& scene) {
  for (float side : {-1.0f, 1.0f}) {
    GameObject* beacon =
        Prop(scene, side < 0 ? "BeaconLeft" : "BeaconRight", gf::MeshKind::Custom, {1, 1, 1, 1},
             {side * kBeaconAt.x, kBeaconAt.y, kBeaconAt.z}, glm::vec3(0.7f));
    beacon->GetComponent<gf::MeshRenderer>()->shape = "beacon";
    beacon->AddComponent<RotateCube>()->rotateSpeed = static_cast<int>(side) * kBeaconSpin;
  }
}

// A child of the skill panel, so it comes and goes with it, and drawn after it: the cut-out is the
// panel's own box, so only what lies around the panel is dimmed.
void BuildSpotlight(gf::Scene& scene, GameManager& gm) {
  const gf::UiRect* panel = gm.SkillPanel->GetComponent<gf::UiRect>();
  GameObject* mask = scene.CreateObject("SkillSpotlight", gm.SkillPanel, false);
  mask->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), panel->size + kSpotlightMargin);
  mask->AddComponent<gf::UiMask>()->round = false;
  GameObject* dim = scene.CreateObject("SkillSpotlightDim", mask);
  dim->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(3000));
  auto* image = dim->AddComponent<InvertedMask>();
  image->color = kDim;
  image->raycastTarget = false;  // taps go through to what lies under it
  auto* follow = gm.SkillPanel->AddComponent<ShowWith>();
  follow->target = mask;
  follow->leader = gm.SkillTip;
}

void BuildFrameCheck(gf::Scene& scene) {
  GameObject* readout = scene.CreateObject(PresentationValues::kFrameCheckName, nullptr, false);
  readout->AddComponent<gf::ImmediateLabel>();
  readout->AddComponent<FrameCheck>();
}

}  // namespace

void BuildWaveBanner(gf::Scene& scene, GameManager& gm) {
  GameObject* banner = SceneUi::Label(scene, "WaveBanner", gm.WaveText->parent(), {0.5f, 1},
                                      {0, -400}, {520, 90}, "", 64);
  auto* note = banner->AddComponent<PassingNote>();
  note->seconds = 1.5f;
  banner->SetActive(false);
  auto* watch = scene.CreateObject("WaveBannerWatch")->AddComponent<WaveBanner>();
  watch->waveNumber = gm.Wave;
  watch->banner = note;
  watch->covers = {gm.SkillPanel, gm.PausePanel, gm.GameOverPannel, gm.AskOneMoreSkillPanel};
}

// Over the new-ball alert, on its left the ball won and beside it its name. Not the alert's
// children: the alert's own look would take theirs over.
void BuildSkinCelebration(gf::Scene& scene, GameManager& gm) {
  const gf::UiRect& alert = *gm.AlertPanel->GetComponent<gf::UiRect>();
  const glm::vec2 above = alert.offset + glm::vec2(0, alert.size.y * 0.5f + 56);
  // Made first, so it is drawn under the ball and the name.
  GameObject* plate = SceneUi::Object(scene, "NewSkinPlate", gm.AlertPanel->parent(), alert.anchor,
                                      above, {alert.size.x, 112});
  auto* plateImage = plate->AddComponent<gf::UiImage>();
  plateImage->color = gm.AlertPanel->GetComponent<gf::UiImage>()->color;
  plateImage->raycastTarget = false;
  GameObject* ball = SceneUi::Object(scene, "NewSkinBall", gm.AlertPanel->parent(), alert.anchor,
                                     above + glm::vec2(-170, 0), {84, 84});
  auto* image = ball->AddComponent<gf::UiImage>("ball_look");
  image->raycastTarget = false;
  GameObject* name =
      SceneUi::Label(scene, "NewSkinName", gm.AlertPanel->parent(), alert.anchor,
                     above + glm::vec2(80, 0), {360, 60}, "", 40, gf::TextAlign::Left);
  auto* watch = scene.CreateObject("SkinCelebration")->AddComponent<SkinCelebration>();
  watch->alert = gm.AlertPanel;
  watch->ball = image;
  watch->name = name->GetComponent<gf::UiText>();
  watch->plate = plateImage;
  watch->record = &DataManager::Instance();
  watch->colourOf = BallSkinColour;
  watch->nameOf = Collection::SkinName;
  for (GameObject* part : {plate, ball, name}) {
    auto* look = part->AddComponent<PlayOnlyLook>();
    look->screens = {gm.PausePanel, gm.GameOverPannel, gm.SkillPanel};
    watch->looks.push_back(look);
  }
}

void BuildPresentationScene(gf::Scene& scene, GameManager& gm) {
  BuildWaveBanner(scene, gm);
  BuildSkinCelebration(scene, gm);
  gm.textBossAlert->AddComponent<Blinking>();
  for (GameObject* arrow : {gm.Arrow1, gm.Arrow3}) arrow->AddComponent<BounceArrow>();
  // The aiming hints tell of the joystick: while the game has it hidden (the glides into and
  // out of the warp, game over) they go with it.
  auto* fade = scene.CreateObject("HintFade")->AddComponent<HintFade>();
  fade->joystick = gm.Joystick;
  fade->record = &DataManager::Instance();
  for (GameObject* hint : {gm.Arrow1, gm.Arrow2, gm.Arrow3}) {
    auto* look = hint->AddComponent<PlayOnlyLook>();
    look->screens = {gm.HomePanel,  gm.AskLoadGamePanel,     gm.PausePanel, gm.GameOverPannel,
                     gm.SkillPanel, gm.AskOneMoreSkillPanel, gm.Warp};
    look->companions = {gm.Joystick};
    fade->hints.push_back(look);
  }
  // At game over the pause button does nothing: it goes with the panel that holds the game.
  gm.PauseButton->AddComponent<PlayOnlyLook>()->screens = {gm.GameOverPannel};
  // Under a panel that holds play the joystick has nothing to aim, and the aim lines only
  // mislead: the game leaves them as they last were when it stops aiming (the pause menu, a
  // skill choice, game over) and the turret still draws them while game time runs in the warp.
  // They wait for play, in the warp's view too before its panel opens, where nothing of the field
  // is in sight; the window draws them as they are left here.
  for (GameObject* aim : {gm.Joystick, gm.Line, gm.Line2})
    aim->AddComponent<PlayOnlyLook>()->screens = {gm.SkillPanel, gm.AskOneMoreSkillPanel,
                                                  gm.PausePanel, gm.GameOverPannel, gm.Warp};
  // The UI model measures y up, the layout's places are y down.
  for (auto [alert, playY, homeY] :
       {std::tuple{gm.AlertPanel, SceneBuild::kPlayAlertY, SceneBuild::kHomeAlertY},
        std::tuple{gm.AlertPanel2, SceneBuild::kPlayAlert2Y, SceneBuild::kHomeAlert2Y}}) {
    auto* place = alert->AddComponent<PlaceWithScreen>();
    place->screen = gm.HomePanel;
    place->onScreen = {0, -homeY};
    place->elsewhere = {0, -playY};
    // In play they wait under the panels that stop the game rather than cover them.
    alert->AddComponent<PlayOnlyLook>()->screens = {gm.PausePanel, gm.GameOverPannel,
                                                    gm.SkillPanel};
  }

  // The turret on the field flashes its head as the play control is pressed.
  std::vector<BounceEffect*> flashes;
  for (GameObject* turret : gm.Shooters)
    for (GameObject* part : turret->children())
      if (part->name.starts_with("ShooterHead")) {
        auto* flash = part->AddComponent<BounceEffect>();
        flash->meshRenderer = part->GetComponent<gf::MeshRenderer>();
        flashes.push_back(flash);
      }
  if (GameObject* play = scene.FindAny("PlayButton"))
    play->GetComponent<gf::UiButton>()->AddListener([flashes] {
      for (BounceEffect* flash : flashes)
        if (flash->gameObject().activeInHierarchy()) flash->TriggerEffect();
    });

  auto* summary = scene.CreateObject("GameOverSummary")->AddComponent<GameOverSummary>();
  summary->panel = gm.GameOverPannel;
  summary->home = gm.HomePanel;
  summary->waveText = gm.GameOverPannel->FindChild("GameOverWave");
  summary->bestText = gm.GameOverPannel->FindChild("GameOverBest");
  summary->newBest = gm.GameOverPannel->FindChild("GameOverNewBest");
  gm.HistoryPanel->AddComponent<SkillHistorySummary>()->label =
      gm.HistoryPanel->FindChild("HistorySummary");
  gm.AskLoadGamePanel->AddComponent<SavedGameNote>()->note =
      gm.AskLoadGamePanel->FindChild("AskLoadGameWave");

  BuildHomeProps(scene, gm);
  BuildPlayProps(scene);
  BuildSpotlight(scene, gm);
  BuildFrameCheck(scene);
  BuildPlayFeedback(scene);
}
