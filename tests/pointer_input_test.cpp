// Several fingers on the interface at once, each on its own: the one that went down on the
// joystick (or low on the screen) aims, one that went down on a control presses it, and lifting
// one ends only what that one did.
#include <gtest/gtest.h>

#include <optional>

#include "platform/desktop/PointerInput.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

using gf::desktop::PointerId;
using gf::desktop::PointerInput;

constexpr float kHeight = 1280;
constexpr PointerId kThumb = 0, kFinger = 1, kThird = 2;

// A portrait screen in play: PAUSE at the top, a skill card in the middle, the joystick below.
struct PlayScreen {
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  PointerInput input;
  gf::GameObject* pause = scene.CreateObject("Pause");
  gf::GameObject* card = scene.CreateObject("Card");
  gf::GameObject* joystick = scene.CreateObject("Joystick");
  int pauses = 0, cards = 0;
  const gf::UiBox pauseBox{{620, 40}, {700, 120}};
  const gf::UiBox cardBox{{100, 400}, {300, 700}};
  const gf::UiBox joystickBox{{260, 1000}, {460, 1200}};

  PlayScreen() {
    pause->AddComponent<gf::UiButton>()->AddListener([this] { pauses++; });
    card->AddComponent<gf::UiButton>()->AddListener([this] { cards++; });
    Frame(true);
  }
  // One frame drawn: the controls and, in play, the joystick.
  void Frame(bool joystickShown) {
    input.StartFrame();
    input.AddTarget(pauseBox, pause->id());
    input.AddTarget(cardBox, card->id());
    if (joystickShown) input.AddJoystick(joystickBox, joystick->id());
    input.EndFrame();
  }
  void Down(PointerId id, glm::vec2 at) { input.Down(scene, id, at, kHeight); }
  void Up(PointerId id, glm::vec2 at) { input.Up(scene, id, at); }
  float stickX() const { return input.stick().value_or(glm::vec2(-9)).x; }
};

TEST(PointerInput, ASecondFingerTapsAControlWhileTheFirstAims) {
  PlayScreen s;
  s.Down(kThumb, s.joystickBox.center());
  s.input.Move(kThumb, s.joystickBox.center() + glm::vec2(50, 0));
  EXPECT_FLOAT_EQ(s.stickX(), 0.5f);
  // The other hand taps PAUSE, wandering a little on it: a click, and the aim stays the thumb's.
  s.Down(kFinger, s.pauseBox.center());
  EXPECT_TRUE(s.input.LooksPressed(s.scene, s.pause->id()));
  s.input.Move(kFinger, s.pauseBox.center() + glm::vec2(10, 10));
  EXPECT_FLOAT_EQ(s.stickX(), 0.5f);
  s.Up(kFinger, s.pauseBox.center() + glm::vec2(10, 10));
  EXPECT_EQ(s.pauses, 1);
  EXPECT_FALSE(s.input.Holds(s.pause->id()));
  // The thumb aims on after the tap, and its lift alone ends the aim.
  s.input.Move(kThumb, s.joystickBox.center() + glm::vec2(-100, 0));
  EXPECT_FLOAT_EQ(s.stickX(), -1);
  s.Up(kThumb, s.joystickBox.center());
  EXPECT_FALSE(s.input.stick());
  EXPECT_EQ(s.pauses, 1) << "the thumb's lift clicked nothing";
}

TEST(PointerInput, OneFingerAimsAtATimeAndOthersDoNotTakeItOver) {
  PlayScreen s;
  // The thumb aims from low on the screen, off the joystick: the joystick comes to it.
  s.Down(kThumb, {600, 900});
  s.input.Move(kThumb, {650, 900});
  EXPECT_FLOAT_EQ(s.stickX(), 0.5f);
  EXPECT_EQ(s.input.JoystickShift(s.joystickBox), glm::vec2(600, 900) - s.joystickBox.center());
  // A second finger low on the screen, or on the joystick itself, neither aims nor moves it.
  s.Down(kFinger, {100, 1100});
  s.Down(kThird, s.joystickBox.center());
  s.input.Move(kFinger, {20, 1100});
  s.input.Move(kThird, s.joystickBox.min);
  EXPECT_FLOAT_EQ(s.stickX(), 0.5f);
  // The thumb lifts: the fingers left down still do not aim.
  s.Up(kThumb, {650, 900});
  EXPECT_FALSE(s.input.stick());
  s.input.Move(kFinger, {300, 1100});
  EXPECT_FALSE(s.input.stick());
  // A finger that goes down now aims, though others rest on the screen.
  s.Down(kThumb, {360, 900});
  s.input.Move(kThumb, {310, 900});
  EXPECT_FLOAT_EQ(s.stickX(), -0.5f);
  // A joystick that goes away lets go of its finger, for good.
  s.Frame(false);
  EXPECT_FALSE(s.input.stick());
  s.Frame(true);
  s.input.Move(kThumb, {330, 900});
  EXPECT_FALSE(s.input.stick());
}

TEST(PointerInput, EachPressClicksOnlyWhereItLifts) {
  PlayScreen s;
  // Two fingers each on a control; the thumb's lift elsewhere clicks nothing of the other's.
  s.Down(kThumb, s.cardBox.center());
  s.Down(kFinger, s.pauseBox.center());
  EXPECT_TRUE(s.input.Holds(s.card->id()));
  EXPECT_TRUE(s.input.Holds(s.pause->id()));
  s.Up(kThumb, {500, 600});
  EXPECT_EQ(s.cards, 0) << "lifted off the card";
  EXPECT_TRUE(s.input.LooksPressed(s.scene, s.pause->id()));
  s.Up(kFinger, s.pauseBox.center());
  EXPECT_EQ(s.pauses, 1);
  // A lift that never came (the touch screen lost it): the same finger down again starts anew,
  // and a lift of a finger never seen does nothing.
  s.Down(kThumb, s.cardBox.center());
  s.Down(kThumb, {500, 600});
  s.Up(kThumb, s.cardBox.center());
  s.Up(kThird, s.cardBox.center());
  EXPECT_EQ(s.cards, 0);
  // The mouse is a pointer of its own beside the fingers.
  s.Down(gf::desktop::kMousePointer, s.cardBox.center());
  s.Down(kFinger, s.pauseBox.center());
  s.Up(gf::desktop::kMousePointer, s.cardBox.center());
  s.Up(kFinger, s.pauseBox.center());
  EXPECT_EQ(s.cards, 1);
  EXPECT_EQ(s.pauses, 2);
}

}  // namespace
