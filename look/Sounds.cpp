#include "look/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr float kTau = 6.2831853f;

// A small noise source of our own, so sound never draws from the game's random numbers.
class Noise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 22222u;
};

// A clip being written, with the noise its notes draw from.
struct Clip {
  std::vector<float> out;
  Noise noise;
};

float Midi(float note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

std::vector<float> Buffer(float seconds, int rate) {
  return std::vector<float>(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))),
                            0.0f);
}

// Kept below full scale, where the notes added up past it.
void Normalise(std::vector<float>& out) {
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  const float gain = peak > 0.95f ? 0.95f / peak : 1.0f;
  for (float& s : out) s *= gain;
}

// A sweep from f0 to f1 under an exponential decay; `shape` mixes sine (0) towards square (1).
void Tone(std::vector<float>& out, int rate, float start, float length, float f0, float f1,
          float decay, float volume, float shape = 0) {
  const auto first = static_cast<size_t>(start * static_cast<float>(rate));
  const auto count = static_cast<size_t>(length * static_cast<float>(rate));
  float phase = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float f = f0 + (f1 - f0) * (t / length);
    phase += kTau * f / static_cast<float>(rate);
    const float s = std::sin(phase);
    const float wave = shape > 0 ? (1 - shape) * s + shape * std::tanh(s * 6) : s;
    const float envelope = std::exp(-t * decay);
    if (envelope < 1e-4f) break;  // the rest is silence
    const float attack = std::min(1.0f, t * 400);
    out[first + i] += wave * envelope * attack * volume;
  }
}

// Noise through a one-pole low pass whose cutoff glides from c0 to c1 (0..1).
void Rumble(std::vector<float>& out, int rate, float start, float length, float c0, float c1,
            float decay, float volume, Noise& noise) {
  const auto first = static_cast<size_t>(start * static_cast<float>(rate));
  const auto count = static_cast<size_t>(length * static_cast<float>(rate));
  float low = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float cutoff = c0 + (c1 - c0) * (t / length);
    low += cutoff * (noise.Next() - low);
    out[first + i] += low * std::exp(-t * decay) * std::min(1.0f, t * 300) * volume;
  }
}

std::vector<float> Explosion(int rate, bool boss) {
  Noise noise;
  const float length = boss ? 2.2f : 0.8f;
  auto out = Buffer(length, rate);
  Rumble(out, rate, 0, length, 0.5f, 0.02f, boss ? 2.0f : 5.5f, boss ? 1.4f : 1.2f, noise);
  Tone(out, rate, 0, length, boss ? 70 : 110, 35, boss ? 2.5f : 7, 0.8f);
  if (boss)
    for (float at : {0.25f, 0.55f, 0.9f, 1.3f}) {
      Rumble(out, rate, at, 0.6f, 0.4f, 0.05f, 6, 0.8f, noise);
      Tone(out, rate, at, 0.5f, 90, 40, 8, 0.5f);
    }
  return out;
}

std::vector<float> Effect(Cue cue, int rate) {
  Noise noise;
  switch (cue) {
    case Cue::Hit: {
      auto out = Buffer(0.09f, rate);
      Tone(out, rate, 0, 0.09f, 1046, 784, 45, 0.55f, 0.2f);
      Rumble(out, rate, 0, 0.02f, 0.9f, 0.6f, 150, 0.25f, noise);
      return out;
    }
    case Cue::BossHit: {
      // Heavier and lower than a cube's: the boss has a body.
      auto out = Buffer(0.16f, rate);
      Tone(out, rate, 0, 0.16f, 330, 190, 22, 0.55f, 0.6f);
      Tone(out, rate, 0, 0.16f, 110, 80, 18, 0.45f);
      Rumble(out, rate, 0, 0.05f, 0.6f, 0.2f, 60, 0.3f, noise);
      return out;
    }
    case Cue::TimeStop: {
      // Falling crystal notes over a slow downward glide: everything freezes.
      auto out = Buffer(1.3f, rate);
      const float notes[] = {96, 91, 88, 84, 79};
      for (int i = 0; i < 5; ++i)
        Tone(out, rate, 0.1f * static_cast<float>(i), 0.8f, Midi(notes[i]), Midi(notes[i]), 5,
             0.22f);
      Tone(out, rate, 0, 1.3f, 900, 120, 2.2f, 0.35f, 0.2f);
      Tone(out, rate, 0, 1.3f, 906, 123, 2.2f, 0.25f, 0.2f);
      return out;
    }
    case Cue::Bomb: {
      // A deep boom that shakes the field, with a crackle on top.
      auto out = Buffer(1.5f, rate);
      Tone(out, rate, 0, 1.5f, 85, 28, 2.8f, 1.0f, 0.3f);
      Rumble(out, rate, 0, 1.5f, 0.25f, 0.01f, 2.5f, 1.6f, noise);
      Rumble(out, rate, 0.05f, 0.5f, 0.95f, 0.6f, 9, 0.35f, noise);
      return out;
    }
    case Cue::PlayStart: {
      // A short rising fanfare as a game begins.
      auto out = Buffer(1.1f, rate);
      const float notes[] = {60, 64, 67, 72};
      for (int i = 0; i < 4; ++i) {
        const float at = 0.09f * static_cast<float>(i);
        const float f = Midi(notes[i]);
        Tone(out, rate, at, i == 3 ? 0.8f : 0.2f, f, f, i == 3 ? 3.5f : 10, 0.3f, 0.7f);
        Tone(out, rate, at, i == 3 ? 0.8f : 0.2f, f * 2.004f, f * 2.004f, 6, 0.1f);
      }
      return out;
    }
    case Cue::ProtectorHit: {
      auto out = Buffer(0.4f, rate);
      Tone(out, rate, 0, 0.4f, 1320, 1300, 10, 0.35f);
      Tone(out, rate, 0, 0.4f, 1975, 1950, 12, 0.25f);
      Tone(out, rate, 0, 0.4f, 2960, 2900, 16, 0.15f);
      return out;
    }
    case Cue::Barrier: {
      auto out = Buffer(0.35f, rate);
      Tone(out, rate, 0, 0.35f, 180, 520, 6, 0.35f, 0.8f);
      Tone(out, rate, 0, 0.35f, 186, 530, 6, 0.25f, 0.8f);
      Rumble(out, rate, 0, 0.3f, 0.7f, 0.3f, 12, 0.2f, noise);
      return out;
    }
    case Cue::Click: {
      auto out = Buffer(0.05f, rate);
      Tone(out, rate, 0, 0.05f, 1800, 1400, 90, 0.5f, 0.3f);
      return out;
    }
    case Cue::Laser: {
      auto out = Buffer(0.45f, rate);
      Tone(out, rate, 0, 0.45f, 2200, 180, 5, 0.45f, 0.6f);
      Tone(out, rate, 0, 0.45f, 2210, 190, 5, 0.2f, 0.0f);
      return out;
    }
    case Cue::HeadShot: {
      // A bright rising ping with a crack at its start: the shot found the weak spot.
      auto out = Buffer(0.22f, rate);
      Tone(out, rate, 0, 0.22f, 1560, 3120, 14, 0.4f, 0.4f);
      Tone(out, rate, 0, 0.22f, 2340, 4680, 18, 0.18f);
      Rumble(out, rate, 0, 0.025f, 0.95f, 0.7f, 120, 0.35f, noise);
      return out;
    }
    case Cue::DangerTick: {
      // Two low square beeps, urgent but under the play's own sounds: a cube is close.
      auto out = Buffer(0.34f, rate);
      for (float at : {0.0f, 0.17f}) Tone(out, rate, at, 0.12f, 440, 440, 16, 0.45f, 0.9f);
      return out;
    }
    case Cue::MissileLaunch: {
      auto out = Buffer(0.9f, rate);
      Rumble(out, rate, 0, 0.9f, 0.05f, 0.45f, 2.2f, 1.0f, noise);
      Tone(out, rate, 0, 0.9f, 60, 140, 2.5f, 0.4f, 0.3f);
      return out;
    }
    case Cue::Explosion:
      return Explosion(rate, false);
    case Cue::BossExplosion:
      return Explosion(rate, true);
    case Cue::Music:
      break;
  }
  return Buffer(0.01f, rate);
}

// Sixteen bars at 120 beats a minute (32 s) in four sections of four bars, so a long game hears
// the same bar only every half minute: A, A with a busier lead, B over other chords with a
// half-time beat, and A again with a driving beat. Each section ends in a drum fill into the next;
// the last one leads back into the first.
struct Section {
  std::array<std::array<float, 3>, 4> chords;  // MIDI notes of each bar's chord
  std::array<float, 4> roots;                  // the bass note of each bar
  std::array<int, 8> lead;                     // per eighth: a chord tone index, or -1 for a rest
  std::array<int, 8> bass;                     // per eighth: octave step (0, 1) or -1 for a rest
  bool halfTime;                               // the kick only on the first beat of the bar
  bool drive;                                  // a kick on every beat
};

const std::array<Section, 4>& Sections() {
  static const std::array<Section, 4> sections = {{
      {{{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}},
       {45, 41, 48, 43},
       {0, -1, 1, -1, 2, 1, -1, -1},
       {0, 0, 0, 1, 0, 0, 0, 1},
       false,
       false},
      {{{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}},
       {45, 41, 48, 43},
       {2, -1, 1, 0, 1, -1, 2, 3},
       {0, -1, 0, 1, 0, -1, 0, 1},
       false,
       false},
      {{{{53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}}},
       {41, 43, 40, 45},
       {0, -1, -1, 1, -1, 2, -1, 1},
       {0, -1, -1, 0, 1, -1, 0, -1},
       true,
       false},
      {{{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}},
       {45, 41, 48, 43},
       {3, 2, -1, 1, 2, -1, 0, 1},
       {0, 1, 0, 1, 0, 1, 0, 1},
       false,
       true},
  }};
  return sections;
}

// One bar, each of its notes handed to `add` as a call that writes it into the clip: the whole
// clip calls them at once, a clip made a step at a time keeps them for later steps. Either way
// they run in this order, which is the order the noise is drawn in.
template <class Add>
void MusicBar(Add&& add, int rate, float t0, const Section& sec, int bar, bool fill) {
  constexpr float kBeat = 0.5f;
  constexpr float kBar = 4 * kBeat;
  const auto& chord = sec.chords[bar];
  for (float note : chord) {
    add([=](Clip& c) { Tone(c.out, rate, t0, kBar, Midi(note), Midi(note), 0.6f, 0.045f, 0.4f); });
    add([=](Clip& c) {
      Tone(c.out, rate, t0, kBar, Midi(note) * 1.003f, Midi(note) * 1.003f, 0.6f, 0.035f, 0.4f);
    });
  }
  for (int eighth = 0; eighth < 8; ++eighth) {
    const float at = t0 + static_cast<float>(eighth) * kBeat / 2;
    if (const int b = sec.bass[eighth]; b >= 0) {
      const float f = Midi(sec.roots[bar] + 12.0f * static_cast<float>(b));
      add([=](Clip& c) { Tone(c.out, rate, at, kBeat / 2, f, f, 6, 0.26f, 0.5f); });
    }
    if (const int l = sec.lead[eighth]; l >= 0) {
      // A chord tone an octave up (index 3: the root two octaves up), a little vibrato-free square.
      const float note = l == 3 ? chord[0] + 24 : chord[l] + 12;
      add([=](Clip& c) { Tone(c.out, rate, at, kBeat, Midi(note), Midi(note), 5, 0.11f, 0.8f); });
    }
  }
  for (int step = 0; step < 16; ++step) {
    const float at = t0 + static_cast<float>(step) * kBeat / 4;
    const float note = chord[step % 3] + static_cast<float>(step / 8) * 12.0f + 12;
    add([=](Clip& c) {
      Tone(c.out, rate, at, kBeat / 4, Midi(note), Midi(note), 14, 0.06f, 0.7f);
    });
  }
  for (int beat = 0; beat < 4; ++beat) {
    const float at = t0 + static_cast<float>(beat) * kBeat;
    const bool lastBeatOfFill = fill && beat == 3;
    const bool kick = sec.drive || beat == 0 || (!sec.halfTime && beat == 2);
    const bool snare = sec.halfTime ? beat == 2 : beat % 2 == 1;
    if (kick && !lastBeatOfFill)
      add([=](Clip& c) { Tone(c.out, rate, at, 0.3f, 130, 42, 12, 0.6f); });
    if (snare && !lastBeatOfFill)
      add([=](Clip& c) { Rumble(c.out, rate, at, 0.2f, 0.6f, 0.4f, 18, 0.35f, c.noise); });
    if (lastBeatOfFill)
      for (int k = 0; k < 4; ++k)
        add([=](Clip& c) {
          Rumble(c.out, rate, at + static_cast<float>(k) * kBeat / 4, 0.1f, 0.6f, 0.45f, 25,
                 0.2f + 0.05f * static_cast<float>(k), c.noise);
        });
    add([=](Clip& c) {
      Rumble(c.out, rate, at + kBeat / 2, 0.04f, 0.98f, 0.95f, 90, 0.12f, c.noise);
    });
  }
}

constexpr float kMusicBar = 2.0f;
constexpr int kMusicBars = 16;

// Calls `bar(index, t0, section, barInSection, fill)` for each bar of the music, in order.
template <class Bar>
void ForEachMusicBar(Bar&& bar) {
  for (int s = 0; s < 4; ++s)
    for (int b = 0; b < 4; ++b)
      bar(static_cast<float>(s * 4 + b) * kMusicBar, Sections()[s], b, b == 3);
}

std::vector<float> Music(int rate, const std::atomic<bool>* stop) {
  Clip clip{Buffer(kMusicBars * kMusicBar, rate), {}};
  ForEachMusicBar([&](float t0, const Section& sec, int bar, bool fill) {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    MusicBar([&](auto&& write) { write(clip); }, rate, t0, sec, bar, fill);
  });
  return std::move(clip.out);
}

// The music a note at a time: its notes listed first (cheap), then written one a step.
gf::look::ClipStep MusicSteps(int rate) {
  struct State {
    Clip clip;
    std::vector<std::function<void(Clip&)>> notes;
    size_t next = 0;
  };
  auto state = std::make_shared<State>();
  state->clip.out = Buffer(kMusicBars * kMusicBar, rate);
  ForEachMusicBar([&](float t0, const Section& sec, int bar, bool fill) {
    MusicBar([&](auto&& write) { state->notes.emplace_back(write); }, rate, t0, sec, bar, fill);
  });
  return [state](std::vector<float>* out) {
    if (state->next < state->notes.size()) {
      state->notes[state->next++](state->clip);
      return false;
    }
    *out = std::move(state->clip.out);
    Normalise(*out);
    return true;
  };
}
}  // namespace

std::vector<float> Synthesize(Cue cue, int sampleRate, const std::atomic<bool>* stop) {
  std::vector<float> out = cue == Cue::Music ? Music(sampleRate, stop) : Effect(cue, sampleRate);
  Normalise(out);
  return out;
}

std::vector<gf::look::SoundRecipe> GameSounds() {
  // The clips the game plays, the short effects first and the half-minute music last, so a front
  // end that makes them in this order has the effects ready within the first frames.
  static constexpr std::pair<const char*, Cue> kClips[] = {
      {"cube_hit", Cue::Hit},
      {"boss_hit", Cue::BossHit},
      {"cube_protector_hit", Cue::ProtectorHit},
      {"cube_explosion", Cue::Explosion},
      {"boss_explosion", Cue::BossExplosion},
      {"timestop_explosion", Cue::TimeStop},
      {"bomb_explosion", Cue::Bomb},
      {"barrier_break", Cue::Barrier},
      {"ui_click", Cue::Click},
      {"laser_beam", Cue::Laser},
      {"missile_launch", Cue::MissileLaunch},
      {"music_play", Cue::PlayStart},
      {"head_shot", Cue::HeadShot},
      {"danger_tick", Cue::DangerTick},
      {"music_main", Cue::Music},
  };
  std::vector<gf::look::SoundRecipe> recipes;
  // Each cue copied by name: the browser build's compiler cannot capture a structured binding.
  for (const auto& clip : kClips)
    recipes.push_back({clip.first,
                       [cue = clip.second](int rate, const std::atomic<bool>* stop) {
                         return Synthesize(cue, rate, stop);
                       },
                       // The half-minute music is the one clip long enough to need steps.
                       clip.second == Cue::Music ? MusicSteps : gf::look::SoundRecipe{}.steps});
  return recipes;
}
