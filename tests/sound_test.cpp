// Sound effects and music: the switches, the global pause, one effect at a time, and which event
// plays which clip, checked through the record of starts the scenario runner reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "presentation/Audio.h"
#include "presentation/SoundManager.h"
#include "shooting/BallBase.h"
#include "shooting/BallPoolManager.h"
#include "stage/CubeBase.h"
#include "stage/CubeProducer.h"
#include "stage/TimeStopAndBombCubes.h"
#include "test_game.h"

using nlohmann::json;

namespace {

using Started = std::vector<std::pair<std::string, std::string>>;  // (source, clip)

// Reads the starts in the order they were recorded. Taking a state also empties the record: a
// second State() with nothing played in between yields an empty list, so each check sees only what
// started since the last State() call, and a test must take the state once per step.
Started Sounds(const json& state) {
  Started out;
  for (const auto& s : state["sounds"]) out.emplace_back(s["source"], s["clip"]);
  return out;
}

// Matches a whole log line, not a part of one, so the expected text has to be exact.
bool Logged(const json& state, const std::string& text) {
  for (const auto& line : state["log"])
    if (line["text"] == text) return true;
  return false;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TestGame>();
    game_->Frames(1);
    game_->State();
  }
  TestGame& game() { return *game_; }
  GameData& data() { return DataManager::Instance().gameData(); }
  SoundManager& sound() { return SoundManager::Instance(); }
  Audio& music() { return *game().engine().scene().FindAny("BGM")->GetComponent<Audio>(); }
  gf::AudioSource& musicSource() { return *music().audio1; }
  std::string Sprite(const json& state, const std::string& control) {
    return state["ui"][control].value("sprite", "");
  }

  std::unique_ptr<TestGame> game_;
};

TEST_F(SoundTest, MusicStartsInTheFirstFrameAndTheSwitchesShowTheirPictures) {
  TestGame fresh;
  json state = fresh.State();
  EXPECT_TRUE(Sounds(state).empty()) << "nothing plays before the first frame";
  EXPECT_EQ(Sprite(state, "SoundButton"), "sound_on");
  EXPECT_EQ(Sprite(state, "MusicButton"), "music_on");
  fresh.Frames(1);
  state = fresh.State();
  EXPECT_EQ(Sounds(state), (Started{{"music", "music_main"}}));
  EXPECT_TRUE(Logged(state, "BGM 재생"));
  fresh.Frames(5);
  EXPECT_TRUE(Sounds(fresh.State()).empty()) << "started once, not every frame";
}

TEST_F(SoundTest, EffectsOffSilencesEffectsAndPausesAllAudioUntilOnAgain) {
  game().Press("SoundButton");
  json state = game().State();
  EXPECT_FALSE(data().isSoundOn);
  EXPECT_TRUE(state["audioPaused"]);
  EXPECT_TRUE(Logged(state, "Current Sound Value is:False"));
  EXPECT_EQ(Sprite(state, "SoundButton"), "sound_off");

  sound().PlaySingle("cube_hit");
  sound().PlayCubeExplosionSound("cube_explosion");
  state = game().State();
  EXPECT_TRUE(Sounds(state).empty());
  // Both effects above are refused, and each refusal logs its own line, hence exactly two.
  int muted = 0;
  for (const auto& line : state["log"]) muted += line["text"] == "음소거 되어 있습니다." ? 1 : 0;
  EXPECT_EQ(muted, 2);

  // The click ignores the switch; paused, it is held with everything else.
  sound().PlayUIClick();
  EXPECT_EQ(Sounds(game().State()), (Started{{"efx", "ui_click"}}));

  // The music was paused, not stopped: on again, it goes on without a new start.
  EXPECT_TRUE(musicSource().isPlaying());
  game().Press("SoundButton");
  // Several frames, so that a restart of the music on a later frame would be caught as well.
  game().Frames(3);
  state = game().State();
  EXPECT_FALSE(state["audioPaused"]);
  EXPECT_TRUE(Sounds(state).empty());
  EXPECT_TRUE(musicSource().isPlaying());
  sound().PlaySingle("cube_hit");
  EXPECT_EQ(Sounds(game().State()), (Started{{"efx", "cube_hit"}}));
}

// Unlike the effects switch, which pauses everything and keeps the music's place, this one stops
// the source, so switching back on shows up as a new start.
TEST_F(SoundTest, MusicOffStopsItAndOnAgainRestartsItInTheNextFrame) {
  game().Press("MusicButton");
  json state = game().State();
  EXPECT_FALSE(data().isSoundBGMOn);
  EXPECT_FALSE(musicSource().isPlaying());
  EXPECT_FALSE(state["audioPaused"]) << "only the music stops";
  EXPECT_EQ(Sprite(state, "MusicButton"), "music_off");
  game().Frames(3);
  EXPECT_TRUE(Sounds(game().State()).empty());

  game().Press("MusicButton");
  // The press only asks for the music; the start itself is made by the next frame's update.
  EXPECT_TRUE(Sounds(game().State()).empty()) << "not before the next frame";
  game().Frames(1);
  EXPECT_EQ(Sounds(game().State()), (Started{{"music", "music_main"}}));
  EXPECT_TRUE(musicSource().isPlaying());
}

// Play takes effect on the next frame and records a new start even though the source is still
// playing.
TEST_F(SoundTest, PlayAsksForTheMusicAgainAndStopLeavesItPlaying) {
  music().Stop();
  game().Frames(2);
  EXPECT_TRUE(musicSource().isPlaying());
  EXPECT_TRUE(Sounds(game().State()).empty());
  music().Play();
  game().Frames(1);
  EXPECT_EQ(Sounds(game().State()), (Started{{"music", "music_main"}}));

  // With the music switched off, Play starts nothing.
  game().Press("MusicButton");
  music().Play();
  game().Frames(2);
  EXPECT_TRUE(Sounds(game().State()).empty());
}

TEST_F(SoundTest, ANewEffectReplacesTheOneBeforeOnTheOneSource) {
  sound().PlaySingle("cube_hit");
  sound().PlayCubeExplosionSound("cube_explosion");
  EXPECT_EQ(sound().efxSource->clip, "cube_explosion");
  EXPECT_EQ(Sounds(game().State()), (Started{{"efx", "cube_hit"}, {"efx", "cube_explosion"}}));
  // Every start in the record came from the one effects source, so the player hears the last
  // (in a new frame: within the explosion's own frame it holds the source).
  game().Frames(1);
  gf::Scene& scene = game().engine().scene();
  std::vector<gf::StartedSound> starts;
  scene.audio().SetPlayListener([&](const gf::StartedSound& s) { starts.push_back(s); });
  sound().PlaySingle("cube_hit");
  sound().PlayUIClick();
  scene.audio().SetPlayListener(nullptr);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].source, starts[1].source);
  EXPECT_FALSE(starts[1].oneShot);
}

// Both games use one directory, and the first has quit and been destroyed before the second is
// built, so the second starts with effects already off. Pressing the switch pauses all audio;
// merely starting with it off does not.
TEST(SoundStartTest, AStartWithEffectsOffLeavesAudioUnpausedAndTheMusicOn) {
  TempDir dir;
  {
    TestGame first(dir.path());
    first.Frames(1);
    first.Press("SoundButton");
    first.Do({{"do", "app"}, {"event", "quit"}});
  }
  TestGame again(dir.path());
  again.Frames(1);
  json state = again.State();
  EXPECT_FALSE(state["audioPaused"]);
  EXPECT_EQ(Sounds(state), (Started{{"music", "music_main"}}));
  EXPECT_EQ(state["ui"]["SoundButton"]["sprite"], "sound_off");
  SoundManager::Instance().PlaySingle("cube_hit");
  // With audio unpaused, the switch alone silences cube_hit, while the click still gets through.
  SoundManager::Instance().PlayUIClick();
  EXPECT_EQ(Sounds(again.State()), (Started{{"efx", "ui_click"}}));
}

// ---- Who plays what ----

class SoundCallerTest : public SoundTest {
 protected:
  gf::GameObject* Spawn(const gf::Template& t) {
    return game().engine().scene().pool().Spawn(t, {0, 1, -10}, producer().CubeCotroller).get();
  }
  CubeProducer& producer() { return CubeProducer::Instance(); }
};

TEST_F(SoundCallerTest, CubesPlayTheirOwnClipsThroughTheEffectsSource) {
  gf::GameObject* cube = Spawn(producer().stageCubes[0].stageCubeSeries[0]);
  game().Frames(1);
  // Drops whatever sounded while the cube was spawned, so the list below holds only this cube's
  // clips.
  game().State();
  CubeBase& c = *cube->GetComponent<CubeBase>();
  c.PlaySound();
  // SetHP takes damage, not a new value: 5 points less 10 is below zero, so the cube dies.
  c.hp = 5;
  c.SetHP(10);  // dies: the death sound twice, as an ordinary cube plays it
  EXPECT_EQ(Sounds(game().State()),
            (Started{{"efx", "cube_hit"}, {"efx", "cube_explosion"}, {"efx", "cube_explosion"}}));

  gf::GameObject* boss = Spawn(producer().seriesOfKingMobCubes[0]);
  game().Frames(1);
  game().State();
  CubeBase& b = *boss->GetComponent<CubeBase>();
  b.PlaySound();
  // One point less one leaves exactly zero, which is already enough to die.
  b.hp = 1;
  b.SetHP(1);
  // The boss's death also sounds once on its own source, which takes no part in the switch.
  Started heard = Sounds(game().State());
  // One hit and three death sounds make four. The deaths are counted by clip alone, because they
  // come from two sources; the assertion also guards heard[0].
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard[0], (std::pair<std::string, std::string>{"efx", "boss_hit"}));
  int bossDeaths = 0;
  for (const auto& s : heard) bossDeaths += s.second == "boss_explosion" ? 1 : 0;
  EXPECT_EQ(bossDeaths, 3);
}

TEST_F(SoundCallerTest, TimeStopAndBombCubesGoOffWithTheirOwnClips) {
  const std::pair<const gf::Template*, const char*> cases[] = {
      {&producer().TimeStopCube, "timestop_explosion"}, {&producer().BombCube, "bomb_explosion"}};
  for (const auto& [cube, clip] : cases) {
    gf::GameObject* o = Spawn(*cube);
    game().Frames(1);
    game().State();
    auto* special = o->GetComponent<SpecialCubeBase>();
    // One more than the cube has left, so it goes off whatever its starting points are.
    special->SetHP(special->hp + 1);
    // An exact match: the special clip sounds once, with no ordinary explosion beside it.
    EXPECT_EQ(Sounds(game().State()), (Started{{"efx", clip}}));
    // Anything that sounds during this time is dropped by the State() call at the top of the next
    // case.
    game().Advance(2);
  }
}

// One effects source: the last start of a frame is what is heard. A death is heard whatever
// else in its frame hits something: the killing ball's own hit and another ball's hit on a
// cube beside it. The next frame's hits sound again.
TEST_F(SoundCallerTest, ADeathCueIsTheLastEffectOfItsFrame) {
  const std::pair<const gf::Template*, const char*> cases[] = {
      {&producer().stageCubes[0].stageCubeSeries[0], "cube_explosion"},
      {&producer().TimeStopCube, "timestop_explosion"},
      {&producer().BombCube, "bomb_explosion"}};
  const gf::Template& ballTemplate = GameManager::Instance().ballPoolManager->Ball[0];
  for (const auto& [cube, death] : cases) {
    SCOPED_TRACE(death);
    gf::GameObject* dying = Spawn(*cube);
    gf::GameObject* beside = game()
                                 .engine()
                                 .scene()
                                 .pool()
                                 .Spawn(producer().stageCubes[0].stageCubeSeries[0], {2, 1, -10},
                                        producer().CubeCotroller)
                                 .get();
    if (auto* c = dying->GetComponent<CubeBase>()) c->hp = 1;
    if (auto* c = dying->GetComponent<SpecialCubeBase>()) c->hp = 1;
    beside->GetComponent<CubeBase>()->hp = 1000;
    BallBase* killer = Spawn(ballTemplate)->GetComponent<BallBase>();
    BallBase* other = Spawn(ballTemplate)->GetComponent<BallBase>();
    game().Frames(1);
    game().State();
    killer->OnCollisionEnter({dying});
    other->OnCollisionEnter({beside});
    Started heard = Sounds(game().State());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (std::pair<std::string, std::string>{"efx", death}));
    game().Frames(1);
    game().State();
    other->OnCollisionEnter({beside});
    heard = Sounds(game().State());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (std::pair<std::string, std::string>{"efx", "cube_hit"}));
    producer().DestroyAll();
    game().Advance(2);
  }
}

TEST_F(SoundCallerTest, EverySoundOfPlayIsItsOwnClip) {
  game().Press("PlayButton");
  game().Advance(3);
  // Empties the record too, so picked below holds only what follows the card press.
  json state = game().State();
  bool fanfare = false;
  for (const auto& s : Sounds(state)) fanfare |= s.second == "music_play";
  EXPECT_TRUE(fanfare) << "the controller's own source plays the start of play";
  // The first skill panel: a pick clicks (and the skill picked may sound too, a laser say).
  game().Press("SkillCard0");
  const Started picked = Sounds(game().State());
  EXPECT_NE(std::find(picked.begin(), picked.end(),
                      std::pair<std::string, std::string>{"efx", "ui_click"}),
            picked.end());
}

}  // namespace
