#include "platform/desktop/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace gf::desktop {

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kRate = 44100;
constexpr int kOneShotChannels = 6;
// The synthesis thread's nice value: it gets a tenth of a core that the window's threads want.
constexpr int kSynthesisNiceness = 10;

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

float Midi(float note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

std::vector<float> Buffer(float seconds, int rate) {
  return std::vector<float>(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))),
                            0.0f);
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

void MusicBar(std::vector<float>& out, int rate, float t0, const Section& sec, int bar, bool fill,
              Noise& noise) {
  constexpr float kBeat = 0.5f;
  constexpr float kBar = 4 * kBeat;
  const auto& chord = sec.chords[bar];
  for (float note : chord) {
    Tone(out, rate, t0, kBar, Midi(note), Midi(note), 0.6f, 0.045f, 0.4f);
    Tone(out, rate, t0, kBar, Midi(note) * 1.003f, Midi(note) * 1.003f, 0.6f, 0.035f, 0.4f);
  }
  for (int eighth = 0; eighth < 8; ++eighth) {
    const float at = t0 + static_cast<float>(eighth) * kBeat / 2;
    if (const int b = sec.bass[eighth]; b >= 0) {
      const float f = Midi(sec.roots[bar] + 12.0f * static_cast<float>(b));
      Tone(out, rate, at, kBeat / 2, f, f, 6, 0.26f, 0.5f);
    }
    if (const int l = sec.lead[eighth]; l >= 0) {
      // A chord tone an octave up (index 3: the root two octaves up), a little vibrato-free square.
      const float note = l == 3 ? chord[0] + 24 : chord[l] + 12;
      Tone(out, rate, at, kBeat, Midi(note), Midi(note), 5, 0.11f, 0.8f);
    }
  }
  for (int step = 0; step < 16; ++step) {
    const float at = t0 + static_cast<float>(step) * kBeat / 4;
    const float note = chord[step % 3] + static_cast<float>(step / 8) * 12.0f + 12;
    Tone(out, rate, at, kBeat / 4, Midi(note), Midi(note), 14, 0.06f, 0.7f);
  }
  for (int beat = 0; beat < 4; ++beat) {
    const float at = t0 + static_cast<float>(beat) * kBeat;
    const bool lastBeatOfFill = fill && beat == 3;
    const bool kick = sec.drive || beat == 0 || (!sec.halfTime && beat == 2);
    const bool snare = sec.halfTime ? beat == 2 : beat % 2 == 1;
    if (kick && !lastBeatOfFill) Tone(out, rate, at, 0.3f, 130, 42, 12, 0.6f);
    if (snare && !lastBeatOfFill) Rumble(out, rate, at, 0.2f, 0.6f, 0.4f, 18, 0.35f, noise);
    if (lastBeatOfFill)
      for (int k = 0; k < 4; ++k)
        Rumble(out, rate, at + static_cast<float>(k) * kBeat / 4, 0.1f, 0.6f, 0.45f, 25,
               0.2f + 0.05f * static_cast<float>(k), noise);
    Rumble(out, rate, at + kBeat / 2, 0.04f, 0.98f, 0.95f, 90, 0.12f, noise);
  }
}

std::vector<float> Music(int rate, const std::atomic<bool>* stop) {
  constexpr float kBar = 2.0f;
  Noise noise;
  auto out = Buffer(16 * kBar, rate);
  for (int s = 0; s < 4; ++s)
    for (int bar = 0; bar < 4; ++bar) {
      if (stop && stop->load(std::memory_order_relaxed)) return out;
      MusicBar(out, rate, static_cast<float>(s * 4 + bar) * kBar, Sections()[s], bar, bar == 3,
               noise);
    }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool Has(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

Cue CueForClip(std::string_view clip, std::string_view role) {
  static const std::map<std::string_view, Cue> named = {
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
      {"head_shot", Cue::HeadShot},
      {"music_play", Cue::PlayStart},
      {"music_main", Cue::Music},
  };
  if (const auto found = named.find(clip); found != named.end()) return found->second;
  const std::string n = Lower(clip);
  if (role == "music" || Has(n, {"music", "bgm", "theme", "loop"})) return Cue::Music;
  if (Has(n, {"boss", "king"}) && Has(n, {"explo", "die", "dead", "destroy", "kill", "break"}))
    return Cue::BossExplosion;
  if (Has(n, {"protect", "guard"})) return Cue::ProtectorHit;
  if (Has(n, {"barrier", "shield", "wall"})) return Cue::Barrier;
  if (Has(n, {"missile", "rocket", "launch"})) return Cue::MissileLaunch;
  if (Has(n, {"laser", "beam"})) return Cue::Laser;
  if (Has(n, {"explo", "bomb", "destroy", "break", "die", "dead", "pop"})) return Cue::Explosion;
  if (Has(n, {"click", "button", "tap", "select", "ui"})) return Cue::Click;
  return Cue::Hit;
}

std::vector<float> Synthesize(Cue cue, int sampleRate, const std::atomic<bool>* stop) {
  std::vector<float> out = cue == Cue::Music ? Music(sampleRate, stop) : Effect(cue, sampleRate);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  const float gain = peak > 0.95f ? 0.95f / peak : 1.0f;
  for (float& s : out) s *= gain;
  return out;
}

// The clips are synthesized on a thread of their own, the short effects first and the half-minute
// music last, so the window shows its first frames without waiting for them. A clip asked for
// before it is ready starts as soon as it is.
struct SoundPlayer::Mixer {
  bool open = false;
  std::array<std::vector<int16_t>, kCueCount> pcm;
  std::array<Mix_Chunk*, kCueCount> chunks{};
  std::array<std::atomic<bool>, kCueCount> ready{};  // `pcm` and `chunks` of the cue are made
  std::thread synthesis;
  // Set when the window closes: a player who quits at once should not wait for the music.
  std::atomic<bool> stopping{false};

  void Synthesize() {
    for (int i = 0; i < kCueCount; ++i) {
      if (stopping.load(std::memory_order_relaxed)) return;
      const std::vector<float> mono = desktop::Synthesize(static_cast<Cue>(i), kRate, &stopping);
      if (stopping.load(std::memory_order_relaxed)) return;  // a clip cut short is never played
      std::vector<int16_t>& out = pcm[i];
      out.resize(mono.size() * 2);
      for (size_t k = 0; k < mono.size(); ++k)
        out[2 * k] = out[2 * k + 1] =
            static_cast<int16_t>(std::clamp(mono[k], -1.0f, 1.0f) * 32000);
      chunks[i] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()),
                                    static_cast<Uint32>(out.size() * sizeof(int16_t)));
      ready[i].store(true, std::memory_order_release);
    }
  }
  bool Ready(Cue cue) const { return ready[static_cast<int>(cue)].load(std::memory_order_acquire); }

  ~Mixer() {
    stopping.store(true, std::memory_order_relaxed);
    if (synthesis.joinable()) synthesis.join();
    if (!open) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks)
      if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

SoundPlayer::SoundPlayer() : mixer_(std::make_unique<Mixer>()) {}

SoundPlayer::~SoundPlayer() {
  Detach();
}

void SoundPlayer::Open() {
  auto tryOpen = [] {
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
  };
  // Without a sound card only a sound server can play; asking ALSA anyway fills the terminal
  // with its complaints.
  std::error_code ec;
  if (!SDL_GetHint(SDL_HINT_AUDIODRIVER) && !std::filesystem::exists("/dev/snd", ec))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
  if (!tryOpen()) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const bool silentOpened = tryOpen();
    Log::Warning("sound: no audio device (" + reason + "); playing silently");
    if (!silentOpened) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
  }
  mixer_->open = true;
  Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
  Mix_ReserveChannels(kSourceChannels);
  Mix_GroupChannels(kSourceChannels, kSourceChannels + kOneShotChannels - 1, 1);
}

void SoundPlayer::Attach(Audio& audio) {
  Detach();
  audio_ = &audio;
  audio.SetPlayListener([this](const StartedSound& s) { Play(s); });
  audio.SetStopListener([this](uintptr_t source) { Stop(source); });
}

void SoundPlayer::Detach() {
  if (audio_) {
    audio_->SetPlayListener(nullptr);
    audio_->SetStopListener(nullptr);
  }
  audio_ = nullptr;
}

// A source keeps its channel. A new source takes a silent channel, else one whose sound ends by
// itself: a looping sound (the music) keeps its channel however many sources come after it.
int SoundPlayer::ChannelFor(uintptr_t source) {
  if (const auto found = channels_.find(source); found != channels_.end()) return found->second;
  int channel = -1;
  for (int pass = 0; pass < 2 && channel < 0; ++pass)
    for (int k = 0; k < kSourceChannels && channel < 0; ++k) {
      const int candidate = (nextChannel_ + k) % kSourceChannels;
      if (looping_[candidate]) continue;
      if (pass == 1 || !Mix_Playing(candidate)) channel = candidate;
    }
  if (channel < 0) channel = nextChannel_;  // every channel loops: the oldest gives way
  nextChannel_ = (channel + 1) % kSourceChannels;
  std::erase_if(channels_, [channel](const auto& entry) { return entry.second == channel; });
  channels_[source] = channel;
  return channel;
}

void SoundPlayer::Play(const StartedSound& sound) {
  if (!mixer_->open || sound.muted) return;
  // A late one-shot would sound wrong; a Play()ed clip waits, paused, for the resume.
  if (sound.whilePaused && sound.oneShot) return;
  const Cue cue = CueForClip(sound.clip, sound.role);
  if (!mixer_->Ready(cue)) {
    waiting_.push_back(sound);
    return;
  }
  Mix_Chunk* chunk = mixer_->chunks[static_cast<int>(cue)];
  if (!chunk) return;
  const bool music = sound.role == "music";
  // One-shots go on any free one-shot channel; with none free the oldest one gives way.
  int channel = sound.oneShot ? Mix_GroupAvailable(1) : ChannelFor(sound.source);
  if (channel < 0) channel = Mix_GroupOldest(1);
  if (channel < 0) return;
  Mix_Volume(channel, static_cast<int>(std::clamp(sound.volume, 0.0f, 1.0f) *
                                       (music ? 90 : MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, chunk, sound.loop ? -1 : 0);
  if (channel < kSourceChannels) looping_[channel] = sound.loop;
  if (paused_ || sound.whilePaused) Mix_Pause(channel);
}

void SoundPlayer::Stop(uintptr_t source) {
  if (!mixer_->open) return;
  std::erase_if(waiting_, [source](const StartedSound& s) { return s.source == source; });
  if (const auto found = channels_.find(source); found != channels_.end()) {
    Mix_HaltChannel(found->second);
    looping_[found->second] = false;
  }
}

// The clips are made once the first frame is shown: on a machine of two cores their synthesis
// would take a core from drawing it. Beneath the window's work after that too.
void SoundPlayer::StartSynthesis() {
  static_assert(static_cast<int>(Cue::Music) == kCueCount - 1, "the music is made last");
  mixer_->synthesis = std::thread([mixer = mixer_.get()] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSynthesisNiceness);
    mixer->Synthesize();
  });
}

void SoundPlayer::Update(Scene& scene) {
  if (!mixer_->open) return;
  if (!mixer_->synthesis.joinable()) StartSynthesis();
  if (!waiting_.empty()) {
    std::vector<StartedSound> waiting;
    waiting.swap(waiting_);
    for (const StartedSound& sound : waiting) Play(sound);  // waits on if still not ready
  }
  const bool paused = scene.audio().paused();
  if (paused == paused_) return;
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace gf::desktop
