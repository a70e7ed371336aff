// The engine's plain-data modules: log capture, input, audio record, render data and the UI.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/utf8.h"

namespace {

// Captures the log for one test without echoing its warnings to stderr.
class CapturedLog {
 public:
  // The last call empties whatever an earlier test left in the capture, so the line counts in a
  // test start from zero. Echo is switched off first, which keeps the test's own expected warnings
  // off the terminal.
  CapturedLog() {
    gf::Log::SetEchoEnabled(false);
    gf::Log::SetCapture(true);
    gf::Log::TakeCaptured();
  }
  // Undoes the constructor's switches when the test's scope ends, including when a failed ASSERT
  // returns early. Without this, the next tests would run with the log still captured and its echo
  // silent.
  ~CapturedLog() {
    gf::Log::TakeCaptured();
    gf::Log::SetCapture(false);
    gf::Log::SetEchoEnabled(true);
  }
};

TEST(Log, CaptureKeepsLevelsAndTextsUntilTaken) {
  CapturedLog capture;
  gf::Log::Info("점수 1200");
  gf::Log::Warning("line\nbreak");
  gf::Log::Error("bad");
  const auto lines = gf::Log::TakeCaptured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "점수 1200");
  EXPECT_EQ(lines[1].text, "line\nbreak");  // the stderr echo is one line; the capture is exact
  EXPECT_STREQ(gf::LevelName(lines[0].level), "info");
  EXPECT_STREQ(gf::LevelName(lines[1].level), "warning");
  EXPECT_STREQ(gf::LevelName(lines[2].level), "error");
  // Taking hands over the lines and clears the store, so a second take straight after finds
  // nothing.
  EXPECT_TRUE(gf::Log::TakeCaptured().empty());

  // A line logged while capture is off is dropped, not held back: turning capture on again does
  // not bring it up.
  gf::Log::SetCapture(false);
  gf::Log::Info("not kept");
  gf::Log::SetCapture(true);
  EXPECT_TRUE(gf::Log::TakeCaptured().empty());
}

TEST(Log, CapturedTextIsAlwaysValidUtf8) {
  CapturedLog capture;
  // EB announces a three-byte sequence but only one continuation byte follows. The two bytes
  // together must become a single EF BF BD, the UTF-8 form of U+FFFD.
  const std::string cut = std::string("보스") + "\xEB\xB3";  // a Korean syllable cut short
  gf::Log::Info(cut);
  // C0 AF would spell a slash in two bytes, a form UTF-8 forbids. Both bytes go into one
  // replacement, and the text after them survives.
  gf::Log::Info("\xC0\xAF ok");  // an overlong form
  const auto lines = gf::Log::TakeCaptured();
  ASSERT_EQ(lines.size(), 2u);
  // One replacement a malformed sequence, as UTF8-CPP gives it.
  EXPECT_EQ(lines[0].text, "보스\xEF\xBF\xBD");
  EXPECT_EQ(lines[1].text, "\xEF\xBF\xBD ok");
}

// What is not a character is passed over by the decoder the letters are drawn with, and replaced
// in the text that must be valid.
TEST(Utf8, MalformedSequencesAreSkippedWhenReadAndReplacedWhenMadeValid) {
  // Each row gives the raw bytes, the code points the decoder should yield and the repaired text.
  // In the first row EC B9 B4 carries the bits C, 39 and 34, which join to CE74. Literals such as
  // "\xC0\xAF" "b" are split because a hex escape swallows any hex digit after it, and b, c, d and
  // e are all hex digits.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> codePoints;
    std::string valid;
  } cases[] = {
      {"plain", "a\xEC\xB9\xB4", {'a', 0xCE74}, "a\xEC\xB9\xB4"},
      {"overlong",
       "\xC0\xAF"
       "b",
       {'b'},
       "\xEF\xBF\xBD"
       "b"},
      {"surrogate",
       "\xED\xA0\x80"
       "c",
       {'c'},
       "\xEF\xBF\xBD"
       "c"},
      {"past U+10FFFF",
       "\xF4\x90\x80\x80"
       "d",
       {'d'},
       "\xEF\xBF\xBD"
       "d"},
      {"stray byte",
       "\xFF"
       "e",
       {'e'},
       "\xEF\xBF\xBD"
       "e"},
      {"cut at the end", "f\xEC\xB9", {'f'}, "f\xEF\xBF\xBD"},
      {"four bytes", "\xF0\x9F\x8E\xAE", {0x1F3AE}, "\xF0\x9F\x8E\xAE"},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> read;
    size_t at = 0;
    // The decoder moves the position itself and returns false once no character remains, so the
    // loop has no step of its own. Malformed bytes are passed over inside the call and give no
    // turn of the loop.
    for (uint32_t cp = 0; gf::NextCodePoint(c.bytes, &at, &cp);) read.push_back(cp);
    EXPECT_EQ(read, c.codePoints) << c.name;
    // The position must reach the end even when the last bytes are malformed. For "f" followed by
    // EC B9 the loop reads one character, yet the position finishes at 3, not 1.
    EXPECT_EQ(at, c.bytes.size()) << c.name;
    EXPECT_EQ(gf::ValidUtf8(c.bytes), c.valid) << c.name;
  }
}

TEST(Input, StickReadingsAreClampedAndReleaseCentres) {
  gf::Input input;
  // The axes are limited separately to the range -1 to 1: x drops from 2.5 to 1 while y keeps
  // -0.25. The stick is not scaled as a vector, so its direction can change.
  input.SetTouch(true, {2.5f, -0.25f});
  EXPECT_EQ(input.touchCount, 1);
  EXPECT_EQ(input.joystick, glm::vec2(1, -0.25f));
  // NaN fails every ordered comparison, so a plain clamp could let it through and it would spread
  // into whatever is computed from the stick. Here it reads as 0, and the good axis beside it is
  // still clamped from -7 to -1.
  input.SetTouch(true, {std::numeric_limits<float>::quiet_NaN(), -7});
  EXPECT_EQ(input.joystick, glm::vec2(0, -1));
  // On release the reading passed along is ignored: the stick goes to the centre, not to 0.5, 0.5.
  input.SetTouch(false, {0.5f, 0.5f});
  EXPECT_EQ(input.touchCount, 0);
  EXPECT_EQ(input.joystick, glm::vec2(0));
  // A back press lasts until the end of its frame, so code that reacts to it must look before
  // EndFrame clears it.
  input.PressBack();
  input.EndFrame();
  EXPECT_FALSE(input.backPressed);
}

// A scene with an object to attach components to.
class SceneTest : public ::testing::Test {
 protected:
  // Must stay declared above object: members are initialised in declaration order, and object's
  // initialiser calls into the scene.
  gf::Scene scene;
  gf::GameObject* object = scene.CreateObject("thing");
};

using AudioTest = SceneTest;

TEST_F(AudioTest, StartsAreRecordedInOrderWithPauseAndMute) {
  auto* music = object->AddComponent<gf::AudioSource>("music", "theme", /*loop=*/true);
  auto* efx = object->AddComponent<gf::AudioSource>();
  // Mute does not stop a start from being recorded; the entry just carries the muted flag, as
  // checked below.
  efx->mute = true;
  efx->volume = 0.5f;
  music->Play();
  efx->PlayOneShot({"shot"}, 3);
  // Pausing between the two one-shots lets the record tell them apart: the shot comes before the
  // pause, the click during it and is still recorded.
  scene.audio().SetPaused(true);
  efx->PlayOneShot({"click"});

  const auto started = scene.audio().TakeStarted();
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].role, "music");
  EXPECT_EQ(started[0].clip, "theme");
  EXPECT_FALSE(started[0].oneShot || started[0].muted || started[0].whilePaused);
  EXPECT_EQ(started[1].role, "efx");
  EXPECT_TRUE(started[1].oneShot && started[1].muted);
  EXPECT_EQ(started[1].volume, 1.0f);  // 0.5 * 3, capped
  EXPECT_TRUE(started[2].whilePaused);
  EXPECT_TRUE(scene.audio().TakeStarted().empty());
  // A pause holds the music without stopping it, so the source still reports that it is playing.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(efx->isPlaying());  // one-shots are not the source's own clip
}

// A run that never takes the starts (the bot, a player in a window) keeps none, and one that
// takes them too seldom keeps a bounded number and is told how many it missed.
TEST_F(AudioTest, TheRecordOfStartsIsBoundedAndCanBeSwitchedOff) {
  CapturedLog capture;
  auto* efx = object->AddComponent<gf::AudioSource>();
  int heard = 0;
  scene.audio().SetPlayListener([&](const gf::StartedSound&) { ++heard; });
  // Five more than the record holds. The first 10,000 are kept and the other 5 are merely counted.
  for (int i = 0; i < 10'005; ++i) efx->PlayOneShot({"hit"});
  EXPECT_EQ(scene.audio().TakeStarted().size(), 10'000u);
  const auto lines = gf::Log::TakeCaptured();
  // The loss is reported in one line with the total, not in a line for each dropped start, so a
  // long run cannot flood the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("5 sound starts were not recorded"), std::string::npos);

  // Switching the record off affects just what TakeStarted returns. The listener is a separate
  // path, so its count goes from 10,005 to 10,006.
  scene.audio().SetRecording(false);
  efx->PlayOneShot({"hit"});
  EXPECT_TRUE(scene.audio().TakeStarted().empty());
  EXPECT_EQ(heard, 10'006) << "the listener hears every start either way";
}

TEST_F(AudioTest, ClipsEndAfterTheirLengthOfUnpausedPlayback) {
  // The scene has to be told how long a clip is. The jingle gets one second, while "hum" is left
  // without a length on purpose.
  scene.audio().SetClipLength("jingle", 1.0f);
  auto* source = object->AddComponent<gf::AudioSource>("efx", "jingle");
  auto* unknown = object->AddComponent<gf::AudioSource>("efx", "hum");
  source->Play();
  unknown->Play();
  // Playback adds up only while unpaused: 0.6 seconds here and 0.6 after the pause make 1.2, past
  // the clip's 1.0. If the 5 held seconds counted, the jingle would already be over at the first
  // check.
  scene.audio().Advance(0.6f);
  scene.audio().SetPaused(true);
  scene.audio().Advance(5.0f);  // held
  EXPECT_TRUE(source->isPlaying());
  scene.audio().SetPaused(false);
  scene.audio().Advance(0.6f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(unknown->isPlaying());  // no known length: until stopped
  unknown->Stop();
  EXPECT_FALSE(unknown->isPlaying());
}

TEST_F(AudioTest, InactiveSourcesDoNotPlay) {
  CapturedLog capture;
  auto* source = object->AddComponent<gf::AudioSource>("music", "theme", true);
  source->Play();
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // Throws away the record of the first, valid Play, so the check below sees only what the second
  // one does.
  scene.audio().TakeStarted();
  // Playing on an inactive object is refused: no start is recorded, and a single warning tells the
  // caller why nothing sounds.
  source->Play();
  EXPECT_TRUE(scene.audio().TakeStarted().empty());
  const auto lines = gf::Log::TakeCaptured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, gf::LogLevel::Warning);
}

using RenderTest = SceneTest;

TEST_F(RenderTest, OwnMaterialLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<gf::Material>("cubes", glm::vec4(1, 0, 0, 1));
  shared->SetFloat("_Glow", 2);
  // Both renderers point at the same material object, so a change made through it shows on both
  // until one of them takes its own copy.
  auto* a = object->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, shared);
  auto* b = scene.CreateObject("other")->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, shared);
  // The first OwnMaterial call replaces the renderer's pointer with a private copy. Writing
  // through material directly would have recoloured the other renderer too.
  a->OwnMaterial().color = glm::vec4(0, 1, 0, 1);
  EXPECT_EQ(b->material->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(a->material->GetFloat("_Glow"), 2.0f);  // copied, not reset
  EXPECT_EQ(&a->OwnMaterial(), a->material.get());  // copied once
  // The copy is a snapshot: properties set on the shared material afterwards reach b but not a.
  shared->SetInt("_Count", 3);
  EXPECT_TRUE(b->material->HasProperty("_Count"));
  EXPECT_FALSE(a->material->HasProperty("_Count"));
  // A missing float reads as 0, the same as one set to 0; HasProperty is what tells the two apart.
  EXPECT_EQ(b->material->GetFloat("_Missing"), 0.0f);
}

TEST_F(RenderTest, LinePointsOutsideTheLineAreRefused) {
  CapturedLog capture;
  auto* line = object->AddComponent<gf::LineRenderer>();
  // Two points make 0 and 1 the valid indexes. Writing at 2 or -1 neither grows the line nor
  // touches a stored point, and each attempt logs one warning.
  line->SetPositionCount(2);
  line->SetPosition(1, {1, 2, 3});
  line->SetPosition(2, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(1, 2, 3));
  EXPECT_EQ(gf::Log::TakeCaptured().size(), 2u);
}

TEST_F(RenderTest, ParticleBurstLastsItsLifetimeOfGameTime) {
  auto* burst = object->AddComponent<gf::ParticleEffect>();
  burst->lifetime = 0.5f;
  burst->Play();
  EXPECT_TRUE(burst->isPlaying());
  // Moving the game clock is enough to end the burst, since 0.6 is past its 0.5 lifetime; no
  // update call is needed in between.
  scene.clock().gameTime += 0.6;
  EXPECT_FALSE(burst->isPlaying());
  burst->Play();
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_EQ(burst->playCount(), 2u);
}

using UiTest = SceneTest;

TEST_F(UiTest, ButtonHandlersRunInOrderAndMayReplaceThemselves) {
  auto* button = object->AddComponent<gf::UiButton>();
  std::vector<std::string> calls;
  // The handler empties the list it is being run from. The click therefore has to work from the
  // list as it stood at the start, and keep this handler's captures alive until it returns.
  button->AddListener([&] {
    calls.push_back("first");
    // Enough new listeners to move the list: the click in progress must not notice.
    button->RemoveAllListeners();
    // The loop counter is captured by value because these handlers run in a later click, when the
    // loop variable no longer exists.
    for (int i = 0; i < 16; ++i)
      button->AddListener([&calls, i] { calls.push_back(std::to_string(i)); });
  });
  button->AddListener([&] { calls.push_back("second"); });

  // The second handler still runs although the first has just removed it, and none of the 16 new
  // ones runs until the next click.
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));  // this click's list
  EXPECT_EQ(button->handlerCount(), 16);
  calls.clear();
  button->Click();
  ASSERT_EQ(calls.size(), 16u);
  EXPECT_EQ(calls.front(), "0");
  EXPECT_EQ(calls.back(), "15");
}

TEST_F(UiTest, HiddenOrDisabledButtonsIgnoreTaps) {
  auto* panel = scene.CreateObject("panel");
  auto* button = scene.CreateObject("ok", panel)->AddComponent<gf::UiButton>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  // Set back to true so that the hidden panel is the sole reason the next click is refused. The
  // button's own object is active; its parent's state is what counts.
  button->interactable = true;
  panel->SetActive(false);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks, 0);
  button->RunHandlers();  // direct calls do not care
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, GroupedTogglesAreExclusiveAcrossTheScene) {
  auto* slow = scene.CreateObject("slow")->AddComponent<gf::UiToggle>("speed", true);
  auto* fast = scene.CreateObject("fast")->AddComponent<gf::UiToggle>("speed");
  // Created inactive, yet still a member of the "speed" group.
  auto* hidden = scene.CreateObject("hidden", nullptr, false)->AddComponent<gf::UiToggle>("speed");
  auto* sound = scene.CreateObject("sound")->AddComponent<gf::UiToggle>("audio", true);
  std::vector<std::string> events;
  slow->AddListener([&](bool on) { events.push_back(on ? "slow on" : "slow off"); });
  fast->AddListener([&](bool on) { events.push_back(on ? "fast on" : "fast off"); });

  // The toggle that loses its place is told before the one that gains it, so listeners see "slow
  // off" and then "fast on".
  EXPECT_TRUE(fast->Click());
  EXPECT_EQ(events, (std::vector<std::string>{"slow off", "fast on"}));
  EXPECT_TRUE(fast->isOn() && !slow->isOn());
  EXPECT_TRUE(sound->isOn());  // another group

  events.clear();
  fast->Click();  // tapping the chosen one keeps it chosen
  EXPECT_TRUE(fast->isOn());
  EXPECT_TRUE(events.empty());

  // Without notify silences the listeners but does not bypass the group: fast is switched off with
  // no event of its own.
  hidden->SetIsOnWithoutNotify(true);  // hidden toggles count too, silently
  EXPECT_FALSE(fast->isOn());
  EXPECT_TRUE(events.empty());
}

// With no group there is no choice to protect, so a second tap turns the toggle off, where a
// grouped one would stay on.
TEST_F(UiTest, LoneToggleFlips) {
  auto* toggle = object->AddComponent<gf::UiToggle>();
  bool last = false;
  toggle->AddListener([&](bool on) { last = on; });
  toggle->Click();
  EXPECT_TRUE(toggle->isOn() && last);
  toggle->Click();
  EXPECT_FALSE(toggle->isOn() || last);
}

TEST_F(UiTest, BoxesArePlacedInsideTheirParentBox) {
  // Anchored to the top right of a 720 by 1280 layout and moved 10 in from both edges. With the
  // pivot at 1, 1 that point, 710, 1270, is the box's top right corner, and taking off the size
  // 200, 100 gives the minimum 510, 1170.
  auto* corner =
      object->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-10, -10), glm::vec2(200, 100));
  corner->pivot = glm::vec2(1, 1);
  auto* icon = scene.CreateObject("icon", object)
                   ->AddComponent<gf::UiRect>(glm::vec2(0, 0), glm::vec2(5, 5), glm::vec2(20, 20));
  EXPECT_EQ(corner->Box().min, glm::vec2(510, 1170));
  EXPECT_EQ(corner->Box().max, glm::vec2(710, 1270));
  // The child's anchor 0, 0 is its parent's lower left corner, so 510, 1170 plus 5, 5 gives 515,
  // 1175. That is the icon's centre because its pivot was left at the default.
  EXPECT_EQ(icon->Box().center(), glm::vec2(515, 1175));
}

TEST_F(UiTest, TextOfFindsAButtonsLabel) {
  object->AddComponent<gf::UiButton>();
  auto* label = scene.CreateObject("label", object)->AddComponent<gf::UiText>("시작");
  // The result points at the label's own string, found on a child of the button, so writing
  // through it changes what is shown.
  ASSERT_EQ(gf::TextOf(*object), &label->text);
  *gf::TextOf(*object) = "다시";
  EXPECT_EQ(label->text, "다시");
  // An object with no text gives null, so callers must check before they write through the result.
  EXPECT_EQ(gf::TextOf(*scene.CreateObject("empty")), nullptr);
}

TEST_F(UiTest, FillAmountStaysInItsRange) {
  auto* bar = object->AddComponent<gf::UiImage>("bar");
  bar->SetFillAmount(1.7f);
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  // NaN becomes an empty bar, not a full one, and cannot reach the drawing code.
  bar->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(bar->fillAmount(), 0.0f);
}

}  // namespace
