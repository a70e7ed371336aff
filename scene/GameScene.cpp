/*
 * Assembles the whole game scene in a single call. The player's settings are applied first, the
 * data and game managers come next, and then the builders add their objects, many of them storing
 * pointers in the shared `GameManager`. Later builders read those pointers, so each has to run
 * after the ones it draws on: cameras and play objects before the screens, and the screens before
 * the presentation.
 */
#include "scene/GameScene.h"

#include "camera/CameraController.h"
#include "camera/FollowCamera.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "game/TextCatalogue.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/engine.h"
#include "platform/look/book.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "scene/CollectionScene.h"
#include "scene/PresentationScene.h"
#include "scene/RewardsScene.h"
#include "scene/Screens.h"
#include "scene/ServicesScene.h"
#include "scene/ShootingScene.h"
#include "scene/SkillScene.h"
#include "scene/StageScene.h"
#include "scene/WeaponScene.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Tracing.h"

namespace {

using gf::GameObject;
using SceneBuild::SceneBuilder;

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
  // Child 0 is the turret's fixed base and child 1 its turning head, where the aim starts.
  // `BuildTurretModels` must have filled `Shooters` by now.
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
  // Used in place of the 60 degrees written in the `homeCamera` pose: the home view is drawn at
  // 120.8.
  gm.mainCamera->GetComponent<gf::CameraComponent>()->fieldOfView = SceneValues::cameraSize;
  gm.mainCamera->AddComponent<gf::Sky>();  // the sky the camera controller turns
  auto* controller = gm.mainCamera->AddComponent<CameraController>();
  controller->reducedMotion = LoadSettings(gf::Engine::Current().settingsDirectory()).reducedMotion;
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
  // The side poses already agree with this target: from (5, 23, 9) to (0, 0, -5) is 14.9 units
  // along the ground and 23 down, a pitch of 57.1 degrees, and atan(5/14) adds 19.7 to the yaw of
  // 180.
  fieldCentre->SetPosition(SceneValues::kSideViewTarget);
  for (GameObject* side : {gm.playCamera3, gm.playCamera4})
    side->AddComponent<FollowCamera>()->target = fieldCentre;
  gm.playPosition = SceneValues::playPosition;
  gm.playRotation = SceneValues::playRotation;
}

// ---- Screens ----

}  // namespace

void BuildGameScene(gf::Scene& scene) {
  // Every label is written in the player's language, and drawn at their text size, as it is made.
  const Settings settings = LoadSettings(gf::Engine::Current().persistentDataPath);
  // A saved code that gives no language falls back to English.
  ApplyLanguage(scene, LanguageFromCode(settings.language).value_or(Language::English));
  gf::SetUiTextScale(settings.textScale);
  // Set before `BuildPause`, whose colour-safe switch takes its first state from this value.
  gf::look::CurrentComfort().colourSafe = settings.colourSafe;
  SceneBuilder b(scene);
  // Comes before the home screen and the presentation, which both take `DataManager::Instance()`.
  b.Object("Data Manager")->AddComponent<DataManager>();

  GameObject* controller = b.Object("Game Manager");
  // The buttons' handlers keep a reference to this component, so it must live as long as they can
  // be pressed.
  GameManager& gm = *controller->AddComponent<GameManager>();
  controller->AddComponent<gf::AudioSource>("music");
  gm.cameraSize = SceneValues::cameraSize;
  gm.playFieldOfView = SceneValues::playCamera.fov;
  gm.defaultProduceTerm = SceneValues::defaultProduceTerm;
  gm.defaultCubeVelocity = SceneValues::defaultCubeVelocity;
  // A game resumed straight after start-up sets no speed of its own: the cubes start at this one.
  gm.CubeVelocity = SceneValues::defaultCubeVelocity;
  gm.playClip = SceneValues::playClip;

  // Goes before `BuildPause`, which looks up the `CameraController` on `gm.mainCamera` to give it
  // the reduced-motion switch.
  BuildCameras(b, gm);
  BuildPlayObjects(b, gm);
  BuildStageScene(scene);
  // What is made later on the canvas is drawn on top, so moving one of these calls can change
  // which screen covers which.
  GameObject* canvas = b.Object("Canvas");
  SceneBuild::BuildHome(b, canvas, gm);
  SceneBuild::BuildHud(b, canvas, gm);
  SceneBuild::BuildSound(b, canvas, gm);
  SceneBuild::BuildPause(b, canvas, gm);
  SceneBuild::BuildGameOver(b, canvas, gm);
  SceneBuild::BuildSkillScreens(b, canvas, gm);
  SceneBuild::BuildAlertsAndTips(b, canvas, gm);
  // Hangs components on the panels, arrows and aim lines made above, and builds the play feedback,
  // which needs the stage's `CubeProducer`.
  BuildPresentationScene(scene, gm);
  BuildSkillScene(scene);
  BuildWeaponScene(scene, gm);
  BuildServicesScene(scene, canvas, gm);
  BuildCollectionScene(scene, gm);
  BuildRewardsScene(scene);
  // Comes last because the creation callbacks run here, and by now everything built above is in
  // place for them.
  scene.FinishLoading();
}
