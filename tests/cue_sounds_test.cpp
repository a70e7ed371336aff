// The game's sounds, made as it starts: every clip it plays has one, each effect is heard and
// told apart, and the music is a loop of its own that a closing window cuts short.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "look/GameLook.h"
#include "look/Sounds.h"

namespace {

// Every clip the game plays has its own sound in the look book, the music made last; a name the
// game never plays has none (it is not guessed from the words in it).
TEST(DesktopSound, ClipNamesFindTheirSounds) {
  struct Case {
    const char* clip;
    Cue cue;
  };
  const Case cases[] = {{"cube_hit", Cue::Hit},
                        {"boss_hit", Cue::BossHit},
                        {"cube_explosion", Cue::Explosion},
                        {"boss_explosion", Cue::BossExplosion},
                        {"cube_protector_hit", Cue::ProtectorHit},
                        {"timestop_explosion", Cue::TimeStop},
                        {"bomb_explosion", Cue::Bomb},
                        {"barrier_break", Cue::Barrier},
                        {"ui_click", Cue::Click},
                        {"laser_beam", Cue::Laser},
                        {"missile_launch", Cue::MissileLaunch},
                        {"head_shot", Cue::HeadShot},
                        {"danger_tick", Cue::DangerTick},
                        {"music_play", Cue::PlayStart},
                        {"music_main", Cue::Music}};
  const auto& sounds = GameLook().sounds;
  auto recipe = [&](std::string_view clip) -> const gf::look::SoundRecipe* {
    for (const auto& r : sounds)
      if (r.clip == clip) return &r;
    return nullptr;
  };
  constexpr int kRate = 8000;
  const std::atomic<bool> stopAtOnce{true};  // the music stays silent: its length is enough here
  for (const Case& c : cases) {
    const auto* found = recipe(c.clip);
    ASSERT_NE(found, nullptr) << c.clip;
    EXPECT_EQ(found->make(kRate, &stopAtOnce), Synthesize(c.cue, kRate, &stopAtOnce)) << c.clip;
  }
  EXPECT_EQ(sounds.size(), std::size(cases));
  EXPECT_EQ(sounds.back().clip, "music_main");
  for (const char* unknown : {"kingmob_explosion", "button_click", "anything"})
    EXPECT_EQ(recipe(unknown), nullptr) << unknown;
}

// What an ear tells apart first: how long a sound lasts, how loud it is, and how bright (the
// zero crossings a second follow the strongest frequencies).
struct ClipNumbers {
  float seconds = 0;
  float rms = 0;
  float crossingsPerSecond = 0;
};

ClipNumbers Measure(const std::vector<float>& samples, int rate) {
  ClipNumbers n;
  n.seconds = static_cast<float>(samples.size()) / static_cast<float>(rate);
  double energy = 0;
  int crossings = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    energy += samples[i] * samples[i];
    if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  n.rms = static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
  n.crossingsPerSecond = static_cast<float>(crossings) / n.seconds;
  return n;
}

TEST(DesktopSound, EveryEffectIsAudibleUnclippedAndUnlikeEveryOther) {
  constexpr int kRate = 22050;
  std::vector<ClipNumbers> numbers;
  for (int i = 0; i < kCueCount; ++i) {
    if (static_cast<Cue>(i) == Cue::Music) continue;
    const auto samples = Synthesize(static_cast<Cue>(i), kRate);
    ASSERT_FALSE(samples.empty());
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f) << "cue " << i << " is audible";
    EXPECT_LE(peak, 0.951f) << "cue " << i << " does not clip";
    EXPECT_LE(samples.size(), 3u * kRate) << "cue " << i << " is an effect, not a tune";
    numbers.push_back(Measure(samples, kRate));
  }
  // Two sounds are told apart when one of the three differs by a quarter or more.
  auto apart = [](float a, float b) { return std::max(a, b) > 1.25f * std::min(a, b); };
  for (size_t a = 0; a < numbers.size(); ++a)
    for (size_t b = a + 1; b < numbers.size(); ++b) {
      const ClipNumbers &x = numbers[a], &y = numbers[b];
      EXPECT_TRUE(apart(x.seconds, y.seconds) || apart(x.rms, y.rms) ||
                  apart(x.crossingsPerSecond, y.crossingsPerSecond))
          << "cues " << a << " and " << b << " sound alike";
    }
}

TEST(DesktopSound, TheMusicIsAHalfMinuteLoopOfDifferentSections) {
  constexpr int kRate = 8000;
  const auto music = Synthesize(Cue::Music, kRate);
  ASSERT_GE(music.size(), 30u * kRate);
  float peak = 0;
  for (float s : music) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LE(peak, 0.951f);
  // Four eight-second sections: none repeats another sample for sample.
  const size_t section = music.size() / 4;
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = a + 1; b < 4; ++b) {
      double diff = 0, energy = 0;
      for (size_t i = 0; i < section; ++i) {
        const float x = music[a * section + i], y = music[b * section + i];
        diff += (x - y) * (x - y);
        energy += x * x;
      }
      EXPECT_GT(diff, 0.2 * energy) << "sections " << a << " and " << b;
    }
}

// Closing the window stops the music's synthesis between bars, so quitting right after start
// does not wait for half a minute of music to be made.
TEST(DesktopSound, AStopAskedForEndsTheMusicEarly) {
  constexpr int kRate = 8000;
  const std::atomic<bool> stop{true};
  const auto cut = Synthesize(Cue::Music, kRate, &stop);
  const auto whole = Synthesize(Cue::Music, kRate);
  EXPECT_EQ(cut.size(), whole.size());
  EXPECT_TRUE(std::all_of(cut.begin(), cut.end(), [](float s) { return s == 0.0f; }));
  const std::atomic<bool> goOn{false};
  EXPECT_EQ(Synthesize(Cue::Music, kRate, &goOn), whole);
}

// A page has no threads and makes its clips a step at a time between frames: the steps must
// make the very samples the whole clip has (the noise drawn in the same order), and every clip
// without steps is one that is quick to make whole.
TEST(DesktopSound, AClipMadeAStepAtATimeIsTheWholeClip) {
  constexpr int kRate = 8000;
  for (const auto& recipe : GameLook().sounds) {
    if (!recipe.steps) {
      EXPECT_LE(recipe.make(kRate, nullptr).size(), 3u * kRate) << recipe.clip << " is short";
      continue;
    }
    const gf::look::ClipStep step = recipe.steps(kRate);
    std::vector<float> stepwise;
    int steps = 1;
    while (!step(&stepwise)) ASSERT_LT(++steps, 100000) << recipe.clip << " ends";
    EXPECT_GT(steps, 100) << recipe.clip << " comes in small steps";
    EXPECT_EQ(stepwise, recipe.make(kRate, nullptr)) << recipe.clip;
  }
}

}  // namespace
