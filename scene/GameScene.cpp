#include "scene/GameScene.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>

#include "camera/CameraController.h"
#include "camera/FollowCamera.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "presentation/Audio.h"
#include "presentation/SoundManager.h"
#include "scene/CollectionScene.h"
#include "scene/PresentationScene.h"
#include "scene/RewardsScene.h"
#include "scene/ServicesScene.h"
#include "scene/ShootingScene.h"
#include "scene/SkillScene.h"
#include "scene/StageScene.h"
#include "scene/WeaponScene.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Tracing.h"

namespace {

using gf::GameObject;
using Handler = std::function<void()>;

// ---- Interface building blocks, in the 720 x 1280 reference layout ----

struct Rect {
  glm::vec2 anchor;  // 0..1 across and down the screen
  glm::vec2 offset;  // pixels from the anchor, y down
  glm::vec2 size;    // pixels
};

class SceneBuilder {
 public:
  explicit SceneBuilder(gf::Scene& scene) : scene_(scene) {}
  gf::Scene& scene() { return scene_; }

  GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    return scene_.CreateObject(name, parent, active);
  }

  GameObject* Panel(const std::string& name, GameObject* parent, Rect r, bool active,
                    glm::vec4 colour = {0.05f, 0.07f, 0.16f, 0.85f}) {
    GameObject* o = UiObject(name, parent, r, active);
    o->AddComponent<gf::UiImage>()->color = colour;
    return o;
  }

  GameObject* Label(const std::string& name, GameObject* parent, Rect r, const std::string& text,
                    int fontSize = 36, bool active = true) {
    GameObject* o = UiObject(name, parent, r, active);
    auto* t = o->AddComponent<gf::UiText>();
    t->text = text;
    t->fontSize = fontSize;
    return o;
  }

  GameObject* Button(const std::string& name, GameObject* parent, Rect r, const std::string& text,
                     std::initializer_list<Handler> handlers, bool active = true) {
    GameObject* o = UiObject(name, parent, r, active);
    o->AddComponent<gf::UiImage>()->color = {0.16f, 0.45f, 0.95f, 1.0f};
    auto* button = o->AddComponent<gf::UiButton>();
    for (const Handler& h : handlers) button->AddListener(h);
    if (!text.empty()) Label(name + "Label", o, {{0.5f, 0.5f}, {0, 0}, r.size}, text, 34);
    return o;
  }

  // A lone switch that flips on each tap, with its label on it.
  GameObject* ToggleControl(const std::string& name, GameObject* parent, Rect r,
                            const std::string& text) {
    GameObject* o = UiObject(name, parent, r, true);
    o->AddComponent<gf::UiImage>()->color = {0.22f, 0.26f, 0.42f, 1.0f};
    o->AddComponent<gf::UiToggle>();
    Label(name + "Label", o, {{0.5f, 0.5f}, {-20, 0}, r.size}, text, 30);
    return o;
  }

  GameObject* Camera(const std::string& name, const SceneValues::CameraPose& pose,
                     bool rendering = false) {
    GameObject* o = Object(name);
    o->SetPosition(pose.position);
    o->SetEulerAngles(pose.euler);
    auto* camera = o->AddComponent<gf::CameraComponent>();
    camera->fieldOfView = pose.fov;
    camera->rendering = rendering;
    return o;
  }

 private:
  GameObject* UiObject(const std::string& name, GameObject* parent, Rect r, bool active) {
    GameObject* o = Object(name, parent, active);
    // The layout here is written in screen terms (y down); the UI model measures y up.
    o->AddComponent<gf::UiRect>(glm::vec2(r.anchor.x, 1 - r.anchor.y),
                                glm::vec2(r.offset.x, -r.offset.y), r.size);
    return o;
  }

  gf::Scene& scene_;
};

constexpr glm::vec2 kTop{0.5f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 1.0f};
constexpr glm::vec2 kTopLeft{0.0f, 0.0f};
constexpr glm::vec2 kTopRight{1.0f, 0.0f};
constexpr glm::vec2 kFull{720, 1280};

// ---- Play objects ----

void BuildPlayObjects(SceneBuilder& b, GameManager& gm) {
  gm.StartCube = b.Object("StartCube");
  gm.StartCube->SetPosition({0, SceneValues::kShotHeight, 0});
  BuildTurretModels(b.scene(), gm, *gm.StartCube);

  gm.Line = b.Object("Line", nullptr, false);
  gm.Line2 = b.Object("Line2", nullptr, false);
  gm.tracing = gm.StartCube->AddComponent<Tracing>();
  gm.tracing->maxReflectionCount = SceneValues::kAimReflections;
  gm.tracing->laserLineRenderer = gm.Line->AddComponent<gf::LineRenderer>();
  gm.tracing->laserLineRenderer2 = gm.Line2->AddComponent<gf::LineRenderer>();
  gm.tracing->shooter = gm.Shooters[0]->children()[1];
  for (gf::LineRenderer* line : {gm.tracing->laserLineRenderer, gm.tracing->laserLineRenderer2})
    line->width = SceneValues::kAimLineWidth;

  gm.Sun = b.Object("Sun", nullptr, false);
  gm.Sun->SetEulerAngles({50, 150, 0});
  gm.Sun->AddComponent<gf::Light>();

  gm.Frame = b.Object("Frame", nullptr, false);
  gm.Frame->tag = "Frame";

  gm.Warp = b.Object("Warp", nullptr, false);
  gm.Warp->AddComponent<gf::ParticleEffect>();

  GameObject* spaceship = b.Object("Spaceship");
  spaceship->SetPosition({0, 2, -6});
  gm.anim_Spaceship = spaceship->AddComponent<gf::Animator>();

  b.Object("CubeProducer");
  gm.ballPoolManager = &BuildShootingScene(b.scene(), *b.Object("BallContainer"));
  gm.ballPoolManager->Shooter = gm.Shooters[0]->GetComponent<gf::Animator>();
  b.Object("CubeContainer")->tag = "CubeContainer";
}

void BuildCameras(SceneBuilder& b, GameManager& gm) {
  gm.mainCamera = b.Camera("Main Camera", SceneValues::homeCamera, /*rendering=*/true);
  gm.mainCamera->tag = "MainCamera";
  gm.mainCamera->GetComponent<gf::CameraComponent>()->fieldOfView = SceneValues::cameraSize;
  gm.mainCamera->AddComponent<gf::Sky>();  // the sky the camera controller turns
  auto* controller = gm.mainCamera->AddComponent<CameraController>();
  controller->SkyboxSpeed = SceneValues::SkyboxSpeed;
  gm.homeCamera = b.Camera("homeCamera", SceneValues::homeCamera);
  gm.playCamera = b.Camera("playCamera", SceneValues::playCamera);
  gm.turretCamera = b.Camera("turretCamera", SceneValues::turretCamera);
  gm.warpCamera = b.Camera("warpCamera", SceneValues::warpCamera);
  gm.playCamera1 = b.Camera("playCamera1", SceneValues::playCamera1);
  gm.playCamera2 = b.Camera("playCamera2", SceneValues::playCamera2);
  gm.playCamera3 = b.Camera("playCamera3", SceneValues::playCamera3);
  gm.playCamera4 = b.Camera("playCamera4", SceneValues::playCamera4);
  controller->playCamera = gm.playCamera;
  // The side views keep the middle of the field in the centre of the picture.
  GameObject* fieldCentre = b.Object("FieldCentre");
  fieldCentre->SetPosition(SceneValues::kSideViewTarget);
  for (GameObject* side : {gm.playCamera3, gm.playCamera4})
    side->AddComponent<FollowCamera>()->target = fieldCentre;
  gm.playPosition = SceneValues::playPosition;
  gm.playRotation = SceneValues::playRotation;
}

// ---- Screens ----

void BuildHome(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.HomePanel = b.Panel("HomePanel", canvas, {kCentre, {0, 0}, kFull}, true, {0, 0, 0, 0});
  b.Label("Title", gm.HomePanel, {kTop, {0, 220}, {640, 120}}, "GLIMMERFORT", 84);
  b.Button("PlayButton", gm.HomePanel, {kBottom, {0, -300}, {360, 120}}, "PLAY",
           {[&gm] { gm.Play(); }});
  b.Button("QuitButton", gm.HomePanel, {kBottom, {0, -150}, {240, 80}}, "QUIT",
           {[&gm] { gm.Quit(); }});

  gm.AskLoadGamePanel = b.Panel("AskLoadGamePanel", canvas, {kCentre, {0, 0}, {600, 420}}, false);
  b.Label("AskLoadGameText", gm.AskLoadGamePanel, {kTop, {0, 80}, {560, 90}},
          "Continue your last game?", 40);
  b.Label("AskLoadGameWave", gm.AskLoadGamePanel, {kTop, {0, 160}, {560, 50}}, "", 32);
  b.Button("LoadPlayButton", gm.AskLoadGamePanel, {kBottom, {-140, -100}, {240, 100}}, "CONTINUE",
           {[&gm] { gm.LoadPlay(); }});
  b.Button("NewPlayButton", gm.AskLoadGamePanel, {kBottom, {140, -100}, {240, 100}}, "NEW GAME",
           {[&gm] { gm.NewPlay(); }});
}

void BuildHud(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.BestScoreTitle =
      b.Label("BestScoreTitle", canvas, {kTopLeft, {110, 38}, {200, 40}}, "BEST", 28, false);
  gm.BestScoreText =
      b.Panel("BestScoreText", canvas, {kTopLeft, {110, 86}, {200, 56}}, false, {0, 0, 0, 0});
  gm.BestScore = b.Label("BestScore", gm.BestScoreText, {kCentre, {0, 0}, {200, 56}}, "0", 44);
  // The HUD keeps to the top 125 pixels: the far end of the field starts below it.
  gm.WaveTitle = b.Label("WaveTitle", canvas, {kTop, {0, 38}, {240, 40}}, "WAVE", 28, false);
  gm.WaveText = b.Panel("WaveText", canvas, {kTop, {0, 88}, {240, 60}}, false, {0, 0, 0, 0});
  gm.Wave = b.Label("Wave", gm.WaveText, {kCentre, {0, 0}, {240, 60}}, "1", 52);
  gm.PauseButton = b.Button("PauseButton", canvas, {kTopRight, {-58, 76}, {76, 76}}, "II",
                            {[&gm] { gm.CallPauseMenu(); }}, false);
  gm.Joystick =
      b.Panel("Joystick", canvas, {kBottom, {0, -190}, {300, 300}}, false, {1, 1, 1, 0.15f});
}

// One button a view, in a row: the views are numbered as the player sees them, from 1.
void BuildViewButtons(SceneBuilder& b, GameObject* panel, GameManager& gm) {
  b.Label("ViewTitle", panel, {kTop, {0, 530}, {600, 50}}, "CAMERA VIEW", 30);
  const std::array<Handler, 5> views = {[&gm] { gm.changeView0(); }, [&gm] { gm.changeView1(); },
                                        [&gm] { gm.changeView2(); }, [&gm] { gm.changeView3(); },
                                        [&gm] { gm.changeView4(); }};
  for (int i = 0; i < 5; ++i) {
    const float x = (i - 2) * 112.0f;
    b.Button("ViewButton" + std::to_string(i), panel, {kTop, {x, 600}, {96, 84}},
             std::to_string(i + 1), {views[i]});
  }
}

gf::UiToggle* BuildReducedMotionToggle(SceneBuilder& b, GameObject* panel) {
  GameObject* o =
      b.ToggleControl("ReducedMotionToggle", panel, {kTop, {0, 700}, {420, 76}}, "Reduced motion");
  auto* toggle = o->GetComponent<gf::UiToggle>();
  toggle->AddListener([](bool on) { CameraController::Instance().SetReducedMotion(on); });
  return toggle;
}

void BuildPause(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // Tall enough to hold RESUME above the two ways out.
  gm.PausePanel = b.Panel("PausePanel", canvas, {kCentre, {0, 20}, {640, 1000}}, false);
  b.Label("PauseTitle", gm.PausePanel, {kTop, {0, 70}, {600, 90}}, "PAUSED", 56);
  b.Label("BallPowerTitle", gm.PausePanel, {kTop, {-150, 170}, {260, 50}}, "Ball power", 30);
  gm.BallPowerT = b.Label("BallPowerT", gm.PausePanel, {kTop, {-150, 220}, {260, 60}}, "1", 44);
  b.Label("BallHpTitle", gm.PausePanel, {kTop, {150, 170}, {260, 50}}, "Ball HP", 30);
  gm.BallHpT = b.Label("BallHpT", gm.PausePanel, {kTop, {150, 220}, {260, 60}}, "20", 44);
  gm.HistoryPanel =
      b.Panel("HistoryPanel", gm.PausePanel, {kTop, {0, 390}, {600, 200}}, true, {0, 0, 0, 0.3f});
  gm.HistoryPanel->AddComponent<gf::Animator>();
  // Under the row of thumbnails: the same skills in words, with their levels.
  b.Label("HistorySummary", gm.HistoryPanel, {kBottom, {0, -50}, {580, 90}}, "", 24);
  BuildViewButtons(b, gm.PausePanel, gm);
  gm.mainCamera->GetComponent<CameraController>()->reducedMotionToggle =
      BuildReducedMotionToggle(b, gm.PausePanel);
  b.Button("PauseRestartButton", gm.PausePanel, {kBottom, {-140, -90}, {240, 100}}, "RESTART",
           {[&gm] { gm.Resume(); }, [&gm] { gm.Restart_AutoShowAd(); }});
  b.Button("PauseHomeButton", gm.PausePanel, {kBottom, {140, -90}, {240, 100}}, "HOME",
           {[&gm] { gm.Resume(); }, [&gm] { gm.GoHome(); }});
  // Shown and hidden on its own, over the pause panel's lower part: made after it so that it is
  // drawn on top.
  gm.ResumeButton = b.Button("ResumeButton", canvas, {kCentre, {0, 318}, {360, 100}}, "RESUME",
                             {[&gm] { gm.Resume(); }}, false);
}

void BuildGameOver(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // Below the review prompt, which may open over it, and see-through enough to show the field
  // the game ended on.
  gm.GameOverPannel = b.Panel("GameOverPannel", canvas, {kCentre, {0, 70}, {640, 580}}, false,
                              {0.05f, 0.07f, 0.16f, 0.72f});
  b.Label("GameOverTitle", gm.GameOverPannel, {kTop, {0, 60}, {600, 80}}, "GAME OVER", 64);
  GameObject* newBest = b.Label("GameOverNewBest", gm.GameOverPannel, {kTop, {0, 128}, {600, 40}},
                                "NEW BEST!", 30, false);
  newBest->GetComponent<gf::UiText>()->color = {1.0f, 0.82f, 0.3f, 1};
  b.Label("GameOverWave", gm.GameOverPannel, {kTop, {-150, 182}, {280, 48}}, "", 34);
  b.Label("GameOverBest", gm.GameOverPannel, {kTop, {150, 182}, {280, 48}}, "", 34);
  gm.ContinueButton = b.Button("ContinueButton", gm.GameOverPannel, {kCentre, {0, 20}, {420, 110}},
                               "CONTINUE", {}, false);
  gm.RestartButton =
      b.Button("RestartButton", gm.GameOverPannel, {kBottom, {-140, -75}, {240, 100}}, "RESTART",
               {[&gm] { gm.Restart_AutoShowAd(); }}, false);
  gm.HomeButton = b.Button("HomeButton", gm.GameOverPannel, {kBottom, {140, -75}, {240, 100}},
                           "HOME", {[&gm] { gm.GoHome(); }}, false);
}

void BuildSkillScreens(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.SkillPanel = b.Panel("SkillPanel", canvas, {kCentre, {0, 0}, {680, 820}}, false);
  gm.SkillPanel->AddComponent<gf::Animator>();
  b.Label("SkillPanelTitle", gm.SkillPanel, {kTop, {0, 70}, {640, 90}}, "CHOOSE A SKILL", 48);
  gm.ResetSkillBtn = b.Button("ResetSkillBtn", gm.SkillPanel, {kBottom, {0, -80}, {300, 90}},
                              "REFRESH", {}, false);
  gm.AskOneMoreSkillPanel =
      b.Panel("AskOneMoreSkillPanel", canvas, {kCentre, {0, 0}, {600, 420}}, false);
  b.Label("AskOneMoreSkillText", gm.AskOneMoreSkillPanel, {kTop, {0, 90}, {560, 100}},
          "Watch an ad for one more skill?", 36);
}

void BuildAlertsAndTips(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.AlertPanel = b.Panel("AlertPanel", canvas, {kTop, {0, 300}, {640, 110}}, false);
  b.Label("AlertText", gm.AlertPanel, {kCentre, {0, 0}, {620, 100}}, "", 38);
  gm.AlertPanel2 = b.Panel("AlertPanel2", canvas, {kTop, {0, 430}, {640, 110}}, false);
  b.Label("AlertText2", gm.AlertPanel2, {kCentre, {0, 0}, {620, 100}}, "", 38);
  gm.textBossAlert =
      b.Label("textBossAlert", canvas, {kTop, {0, 380}, {640, 120}}, "BOSS!", 80, false);
  gm.KillBossTip = b.Label("KillBossTip", canvas, {kTop, {0, 480}, {640, 80}},
                           "Defeat the boss to choose a skill", 32, false);
  gm.RefreshTip = b.Label("RefreshTip", canvas, {kBottom, {0, -200}, {640, 70}},
                          "Refresh once for new offers", 30, false);
  // Under the switches, right of the far end of the field; and between the skill panel's title
  // and its cards.
  gm.PauseTip =
      b.Label("PauseTip", canvas, {kTopRight, {-112, 150}, {200, 40}}, "Pause any time", 24, false);
  gm.SkillTip = b.Label("SkillTip", canvas, {kTop, {0, 388}, {640, 44}}, "Pick one skill to start",
                        28, false);
  // Hints for a new player: drag the joystick left and right to aim.
  gm.Arrow1 = b.Label("Arrow1", canvas, {kBottom, {-230, -190}, {60, 60}}, "<", 56, false);
  // The words sit left of the joystick's foot, clear of the banner strip under it.
  gm.Arrow2 =
      b.Label("Arrow2", canvas, {kBottom, {-250, -64}, {190, 36}}, "drag to aim", 24, false);
  gm.Arrow3 = b.Label("Arrow3", canvas, {kBottom, {230, -190}, {60, 60}}, ">", 56, false);
  gm.AlertSkin =
      b.Label("AlertSkin", gm.HomePanel, {kTopLeft, {200, 250}, {60, 60}}, "!", 40, false);
  gm.AlertSkin2 =
      b.Label("AlertSkin2", gm.HomePanel, {kTopLeft, {200, 250}, {60, 60}}, "!", 40, false);
}

// ---- Sound ----

// The effects and music switches sit on the home screen and, beside the pause button, in play.
struct SoundSwitches {
  GameObject* sound;
  GameObject* music;
};

SoundSwitches SoundButtons(SceneBuilder& b, GameObject* parent, Rect soundAt, Rect musicAt,
                           bool active, SoundManager& sound, Audio& music) {
  GameObject* s =
      b.Button("SoundButton", parent, soundAt, "", {[&sound] { sound.SoundToggle(); }}, active);
  // In play the music switch rides on the effects switch, which the play screen shows and hides.
  GameObject* m = b.Button("MusicButton", active ? parent : s, musicAt, "",
                           {[&music] { music.SoundToggle(); }});
  for (GameObject* o : {s, m}) o->GetComponent<gf::UiImage>()->color = glm::vec4(1);
  return {s, m};
}

gf::UiImage* ImageOf(GameObject* o) {
  return o->GetComponent<gf::UiImage>();
}

void BuildSound(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  GameObject* managerObject = b.Object("Sound Manager");
  auto* sound = managerObject->AddComponent<SoundManager>();
  sound->efxSource = managerObject->AddComponent<gf::AudioSource>("efx");
  sound->Button = SceneValues::clickClip;
  sound->soundOnSprite = SceneValues::soundOnSprite;
  sound->soundOffSprite = SceneValues::soundOffSprite;

  GameObject* musicObject = b.Object("BGM");
  musicObject->AddComponent<gf::AudioSource>("music", SceneValues::musicClip, /*loop=*/true);
  auto* music = musicObject->AddComponent<Audio>();
  music->cilpMain1 = SceneValues::musicClip;
  music->soundOnSprite = SceneValues::musicOnSprite;
  music->soundOffSprite = SceneValues::musicOffSprite;

  const SoundSwitches play =
      // Three switches in the top-right corner, close enough to leave the wave number clear.
      SoundButtons(b, canvas, {kTopRight, {-142, 76}, {76, 76}}, {kCentre, {-84, 0}, {76, 76}},
                   /*active=*/false, *sound, *music);
  const SoundSwitches home =
      // Home: the bottom-right corner, across from the leaderboard, clear of the top buttons.
      SoundButtons(b, gm.HomePanel, {{1, 1}, {-80, -80}, {90, 90}}, {{1, 1}, {-190, -80}, {90, 90}},
                   /*active=*/true, *sound, *music);
  gm.SoundButton = play.sound;
  sound->soundButtonImage = ImageOf(play.sound);
  sound->soundButtonImage2 = ImageOf(home.sound);
  music->soundButtonImage = ImageOf(play.music);
  music->soundButtonImage2 = ImageOf(home.music);
}

}  // namespace

void BuildGameScene(gf::Scene& scene) {
  SceneBuilder b(scene);
  b.Object("Data Manager")->AddComponent<DataManager>();

  GameObject* controller = b.Object("Game Manager");
  GameManager& gm = *controller->AddComponent<GameManager>();
  controller->AddComponent<gf::AudioSource>("music");
  gm.cameraSize = SceneValues::cameraSize;
  gm.playFieldOfView = SceneValues::playCamera.fov;
  gm.defaultProduceTerm = SceneValues::defaultProduceTerm;
  gm.defaultCubeVelocity = SceneValues::defaultCubeVelocity;
  // A game resumed straight after start-up sets no speed of its own: the cubes start at this one.
  gm.CubeVelocity = SceneValues::defaultCubeVelocity;
  gm.playClip = SceneValues::playClip;

  BuildCameras(b, gm);
  BuildPlayObjects(b, gm);
  BuildStageScene(scene);
  GameObject* canvas = b.Object("Canvas");
  BuildHome(b, canvas, gm);
  BuildHud(b, canvas, gm);
  BuildSound(b, canvas, gm);
  BuildPause(b, canvas, gm);
  BuildGameOver(b, canvas, gm);
  BuildSkillScreens(b, canvas, gm);
  BuildAlertsAndTips(b, canvas, gm);
  BuildPresentationScene(scene, gm);
  BuildSkillScene(scene);
  BuildWeaponScene(scene);
  BuildServicesScene(scene, canvas, gm);
  BuildCollectionScene(scene, gm);
  BuildRewardsScene(scene);
  scene.FinishLoading();
}
