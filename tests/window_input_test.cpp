// The player's hands on a real window: the mouse on the home screen, a pad through a whole game,
// drags and keys on the joystick, and the full-screen switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Windowed.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "look/GameLook.h"
#include "platform/audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/VirtualPad.h"
#include "platform/desktop/VirtualTouch.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "temp_dir.h"
#include "test_game.h"
#include "window_test.h"

namespace {

// The whole game in a window over a fresh data directory, on its home screen.
struct GameWindow {
  TestGame game;
  gf::Engine& engine = game.engine();
  std::unique_ptr<gf::desktop::Frontend> window;
  std::string error;
  explicit GameWindow(const std::function<void()>& beforeWindow = {}) {
    if (beforeWindow) beforeWindow();
    window = gf::desktop::Frontend::Open(engine.scene(), {}, GameLook(), &error);
  }
  // One frame as the window runs it: the game, then the window's input and picture.
  void Frame() {
    engine.RunFrame(1.0 / 60);
    window->PollEvents();
    window->Present(1.0 / 60);
  }
};

// The real home screen: its two sound switches, clicked with the mouse.
TEST(DesktopWindow, TheHomeSoundSwitchesAnswerTheMouse) {
  if (!InWindowChild()) return;
  GameWindow game;
  ASSERT_TRUE(game.window) << game.error;
  gf::Engine& engine = game.engine;
  auto& window = game.window;
  auto frame = [&] { game.Frame(); };
  frame();
  GameData& data = DataManager::Instance().gameData();
  window->Click({640, 1200});  // the speaker, bottom right
  EXPECT_FALSE(data.isSoundOn);
  EXPECT_TRUE(engine.scene().audio().paused());
  frame();
  window->Click({530, 1200});  // the note beside it
  EXPECT_FALSE(data.isSoundBGMOn);
  frame();
  window->Click({640, 1200});
  EXPECT_TRUE(data.isSoundOn);
  EXPECT_FALSE(engine.scene().audio().paused());
}

// A touch screen's fingers, each on its own: two fingers down together each tap their switch,
// and the mouse SDL makes of the first finger clicks nothing a second time.
TEST(DesktopWindow, EachFingerTapsItsOwnSwitchAndTheMouseMadeOfTouchIsLeftOut) {
  if (!InWindowChild()) return;
  GameWindow game;
  ASSERT_TRUE(game.window) << game.error;
  game.Frame();
  GameData& data = DataManager::Instance().gameData();
  gf::desktop::VirtualTouch touch({720, 1280});
  const glm::vec2 speaker{640, 1200}, note{530, 1200};
  touch.Down(7, speaker);
  touch.MouseOfTouch(true, speaker);
  touch.Down(8, note);
  game.Frame();
  touch.Move(8, note + glm::vec2(4, 4));
  touch.Up(8, note + glm::vec2(4, 4));
  touch.Up(7, speaker);
  touch.MouseOfTouch(false, speaker);
  game.Frame();
  EXPECT_FALSE(data.isSoundBGMOn) << "the second finger's tap switched the music";
  EXPECT_FALSE(data.isSoundOn) << "the first finger's tap switched the sound, once";
}

// A pad alone plays a whole game through SDL's own virtual controller: A presses the control in
// focus (PLAY, a skill card, whatever each screen's main control is), the direction buttons move
// the drawn focus to another control, Start pauses and resumes, and the game's vibrations rumble
// the pad.
TEST(DesktopWindow, APadAlonePlaysFromHomeToGameOver) {
  if (!InWindowChild()) return;
  // Games end sooner: all this test needs of them.
  GameWindow game([] { GameManager::Instance().defaultCubeVelocity *= 8; });
  ASSERT_TRUE(game.window) << game.error;
  gf::Engine& engine = game.engine;
  auto& window = game.window;
  std::string error;
  auto pad = gf::desktop::VirtualPad::Attach(&error);
  ASSERT_TRUE(pad) << error;
  auto frame = [&] { game.Frame(); };
  using Button = gf::desktop::VirtualPad::Button;
  auto press = [&](Button button) {
    pad->Set(button, true);
    frame();
    pad->Set(button, false);
    frame();
  };
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(window->padFocus(), 0u) << "no ring before the pad is used";

  const GameData& data = DataManager::Instance().gameData();
  GameManager& gm = GameManager::Instance();
  auto shown = [&](const char* name) {
    const gf::GameObject* o = engine.scene().FindAny(name);
    return o && o->activeInHierarchy();
  };
  bool pausedAndResumed = false, moved = false;
  for (int step = 0; step < 3000 && !gm.isGameOver; ++step) {
    // In play the stick aims and A is left alone; every screen that holds play is answered with
    // A on its main control.
    const bool panel = shown("SkillCard0") || shown("NoThanksButton");
    if (!data.isGamePlaying || panel) {
      press(Button::A);
      continue;
    }
    if (!pausedAndResumed && !data.upgradeHistory.empty()) {
      press(Button::Start);
      ASSERT_TRUE(gm.GameIsPaused) << "Start pauses";
      // The direction buttons move the ring between the pause screen's controls.
      press(Button::Down);
      const uint32_t first = window->padFocus();
      ASSERT_NE(first, 0u);
      for (Button b : {Button::Up, Button::Down, Button::Left, Button::Right, Button::Up})
        if (press(b), window->padFocus() != first) moved = true;
      press(Button::Start);
      ASSERT_FALSE(gm.GameIsPaused) << "Start resumes";
      pausedAndResumed = true;
    }
    frame();
  }
  EXPECT_TRUE(GameManager::Instance().isGameOver)
      << "the game never ended, wave " << data.currentWave;
  EXPECT_FALSE(data.upgradeHistory.empty()) << "no skill was picked with the pad";
  EXPECT_TRUE(pausedAndResumed);
  EXPECT_TRUE(moved) << "the ring never left the first control";

  // The game counts its vibrations; each one rumbles the pad.
  const int before = pad->rumbles();
  engine.scene().device().Vibrate();
  EXPECT_EQ(pad->rumbles(), before + 1);
}

// The play screen's joystick, as the game lays it out, and nothing else on screen.
struct JoystickScene {
  gf::Engine engine;
  gf::GameObject* joystick = nullptr;
  JoystickScene() {
    gf::Scene& scene = engine.scene();
    gf::GameObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<gf::CameraComponent>()->rendering = true;
    joystick = scene.CreateObject("Joystick");
    joystick->AddComponent<gf::UiRect>(glm::vec2(0.5f, 0), glm::vec2(0, 190), glm::vec2(300, 300));
    joystick->AddComponent<gf::UiImage>()->color = {1, 1, 1, 0.15f};
    scene.FinishLoading();
  }
  // One frame as the window runs it: the game, then the window's input and picture.
  void Frame(gf::desktop::Frontend& window) {
    engine.RunFrame(1.0 / 60);
    window.PollEvents();
    window.Present(1.0 / 60);
  }
  const gf::Input& input() { return engine.scene().input(); }
};

// The window opens filling the screen when asked; F11 and Alt+Enter switch it and say so, for the
// settings to keep.
TEST(DesktopWindow, FullscreenOpensAsAskedAndSwitchesBack) {
  if (!InWindowChild()) return;
  JoystickScene game;
  std::vector<bool> told;
  gf::desktop::WindowSettings settings;
  settings.fullscreen = true;
  settings.fullscreenChanged = [&](bool on) { told.push_back(on); };
  settings.iconPng = WindowIconPng();
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), settings, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);
  EXPECT_TRUE(window->fullscreen());
  window->ToggleFullscreen();
  game.Frame(*window);
  EXPECT_FALSE(window->fullscreen());
  window->ToggleFullscreen();
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST(DesktopWindow, DraggingAnywhereLowOnTheScreenAimsFromWhereTheDragBegan) {
  if (!InWindowChild()) return;
  JoystickScene game;
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);

  // Low on the screen, far from the joystick: the stick reads nothing until the finger moves.
  window->PointerDown({120, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 1);
  EXPECT_NEAR(game.input().joystick.x, 0, 1e-4);
  window->PointerMove({195, 900});  // half the stick's radius to the right
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 0.5f, 0.02f);
  window->PointerMove({45, 900});
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, -0.5f, 0.02f);
  window->PointerMove({600, 900});  // past the stick's reach: full right
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 1.0f, 0.02f);
  window->PointerUp({600, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);

  // High on the screen a press aims nothing; nor does a low one while the joystick is hidden.
  window->PointerDown({120, 300});
  window->PointerMove({300, 300});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);
  window->PointerUp({300, 300});
  game.joystick->SetActive(false);
  game.Frame(*window);
  window->PointerDown({120, 900});
  window->PointerMove({300, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);
  window->PointerUp({300, 900});

  // On the joystick itself the stick reads from its centre, as before.
  game.joystick->SetActive(true);
  game.Frame(*window);
  window->PointerDown({360 + 75, 1090});
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 0.5f, 0.02f);
  window->PointerUp({360 + 75, 1090});
}

// A control or joystick the look has faded out (the picture and the words clear, the object still
// shown) is not there for the player: a tap where it stands reaches what lies under it, and a drag
// low on the screen aims nothing, until the look brings it back.
TEST(DesktopWindow, FadedOutControlsTakeNoTapsAndAFadedJoystickNoDrags) {
  if (!InWindowChild()) return;
  JoystickScene game;
  gf::Scene& scene = game.engine.scene();
  int under = 0, over = 0;
  auto button = [&](const char* name, int* clicks) {
    gf::GameObject* o = scene.CreateObject(name);
    o->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-80, -80), glm::vec2(90, 90));
    o->AddComponent<gf::UiImage>()->color = {0.2f, 0.4f, 0.9f, 1};
    o->AddComponent<gf::UiButton>()->AddListener([clicks] { ++*clicks; });
    return o;
  };
  button("Under", &under);
  gf::GameObject* faded = button("Over", &over);
  gf::GameObject* label = scene.CreateObject("OverLabel", faded);
  label->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(90, 90));
  auto* words = label->AddComponent<gf::UiText>("II");
  auto* face = faded->GetComponent<gf::UiImage>();
  auto* pad = game.joystick->GetComponent<gf::UiImage>();
  std::string error;
  auto window = gf::desktop::Frontend::Open(scene, {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  TempDir dir;
  auto shot = [&] {
    EXPECT_TRUE(window->SaveScreenshot((dir.path() / "shot.png").string(), &error)) << error;
    return Image::Load(dir.path() / "shot.png");
  };
  auto dragLow = [&] {
    window->PointerDown({120, 900});
    window->PointerMove({300, 900});
    game.Frame(*window);
    const int touches = game.input().touchCount;
    window->PointerUp({300, 900});
    game.Frame(*window);
    return touches;
  };

  const struct {
    const char* look;
    float faceAlpha, wordsAlpha, padAlpha;
    int overClicks, underClicks, touches;
    bool knobDrawn;
  } cases[] = {
      {"all shown", 1, 1, 0.15f, 1, 0, 1, true},
      {"only the words shown", 0, 1, 0.15f, 1, 0, 1, true},
      {"faded out", 0, 0, 0, 0, 1, 0, false},
      {"shown again", 1, 1, 0.15f, 1, 0, 1, true},
  };
  for (const auto& c : cases) {
    face->color.a = c.faceAlpha;
    words->color.a = c.wordsAlpha;
    pad->color.a = c.padAlpha;
    under = over = 0;
    game.Frame(*window);
    window->Click({640, 80});
    EXPECT_EQ(over, c.overClicks) << c.look;
    EXPECT_EQ(under, c.underClicks) << c.look;
    EXPECT_EQ(dragLow(), c.touches) << c.look;
    EXPECT_EQ(shot().Mean(360, 1090, 15).g > 170, c.knobDrawn) << c.look;
  }
}

TEST(DesktopWindow, AimKeysTurnTheStickStepByStepAndCentreIt) {
  if (!InWindowChild()) return;
  using Key = gf::desktop::Frontend::AimKey;
  JoystickScene game;
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);

  window->AimKeyEvent(Key::Right, true);
  game.Frame(*window);
  game.Frame(*window);
  ASSERT_EQ(game.input().touchCount, 1);
  const float early = game.input().joystick.x;
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.5f) << "two frames of a key do not swing the aim to the side";
  for (int i = 0; i < 30; ++i) game.Frame(*window);
  EXPECT_GT(game.input().joystick.x, early);
  window->AimKeyEvent(Key::Right, false);
  const float left = game.input().joystick.x;
  for (int i = 0; i < 300 && game.input().touchCount > 0; ++i) game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0) << "let go, the stick is released";

  window->AimKeyEvent(Key::Centre, true);
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 1);
  EXPECT_NEAR(game.input().joystick.x, 0, 1e-4) << "was " << left;
}

}  // namespace
