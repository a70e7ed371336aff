#include "platform/desktop/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace gf::desktop {

namespace {

constexpr int kRate = 44100;
constexpr int kOneShotChannels = 6;
// The synthesis thread's nice value: it gets a tenth of a core that the window's threads want.
constexpr int kSynthesisNiceness = 10;
// Where there are no threads: the time a frame gives the synthesis, a quarter of a 60 Hz frame.
[[maybe_unused]] constexpr double kSynthesisMsPerFrame = 4;

}  // namespace

// The clips are synthesized on a thread of their own, the short effects first and the half-minute
// music last, so the window shows its first frames without waiting for them. A clip asked for
// before it is ready starts as soon as it is.
struct SoundPlayer::Mixer {
  explicit Mixer(const std::vector<look::SoundRecipe>& clips)
      : recipes(clips), pcm(clips.size()), chunks(clips.size()), ready(clips.size()) {}

  const std::vector<look::SoundRecipe>& recipes;
  bool open = false;
  std::vector<std::vector<int16_t>> pcm;
  std::vector<Mix_Chunk*> chunks;
  std::vector<std::atomic<bool>> ready;  // `pcm` and `chunks` of the clip are made
  std::thread synthesis;
  // Set when the window closes: a player who quits at once should not wait for the music.
  std::atomic<bool> stopping{false};

  void Synthesize() {
    for (size_t i = 0; i < recipes.size(); ++i)
      if (!SynthesizeClip(i)) return;
  }
  // Makes clip `i`; false when stopping cut it short (a clip cut short is never played).
  bool SynthesizeClip(size_t i) {
    if (stopping.load(std::memory_order_relaxed)) return false;
    std::vector<float> mono = recipes[i].make(kRate, &stopping);
    if (stopping.load(std::memory_order_relaxed)) return false;
    Keep(i, mono);
    return true;
  }
  // In a page, which has no threads: clips made for `ms` of this frame, in order, a long one a
  // step at a time (the rest of it in later frames).
  void SynthesizeFor(double ms) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    const auto timeLeft = [&] {
      return static_cast<double>(SDL_GetPerformanceCounter() - start) < ms * ticksPerMs;
    };
    while (nextClip < recipes.size() && timeLeft()) {
      const look::SoundRecipe& recipe = recipes[nextClip];
      if (!recipe.steps) {
        SynthesizeClip(nextClip++);
        continue;
      }
      if (!step) step = recipe.steps(kRate);
      std::vector<float> mono;
      while (timeLeft())
        if (step(&mono)) {
          Keep(nextClip++, mono);
          step = nullptr;
          break;
        }
    }
  }
  void Keep(size_t i, const std::vector<float>& mono) {
    std::vector<int16_t>& out = pcm[i];
    out.resize(mono.size() * 2);
    for (size_t k = 0; k < mono.size(); ++k)
      out[2 * k] = out[2 * k + 1] = static_cast<int16_t>(std::clamp(mono[k], -1.0f, 1.0f) * 32000);
    chunks[i] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()),
                                  static_cast<Uint32>(out.size() * sizeof(int16_t)));
    ready[i].store(true, std::memory_order_release);
  }
  size_t nextClip = 0;  // in a page, which has no threads: the clip the next frame makes
  look::ClipStep step;  // and its steps, where it is made a step at a time
  bool Ready(size_t clip) const { return ready[clip].load(std::memory_order_acquire); }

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

SoundPlayer::SoundPlayer(const std::vector<look::SoundRecipe>& recipes)
    : mixer_(std::make_unique<Mixer>(recipes)) {
  for (size_t i = 0; i < recipes.size(); ++i) clips_.emplace(recipes[i].clip, i);
}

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
  // (A page plays through Web Audio, SDL's only driver there.)
#ifndef __EMSCRIPTEN__
  std::error_code ec;
  if (!SDL_GetHint(SDL_HINT_AUDIODRIVER) && !std::filesystem::exists("/dev/snd", ec))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
#endif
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
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("sound: playing through ") + (driver ? driver : "?"));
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
  const auto found = clips_.find(sound.clip);
  if (found == clips_.end()) {
    if (unknownClips_.insert(sound.clip).second)
      Log::Warning("sound: no sound for the clip '" + sound.clip + "'; it stays silent");
    return;
  }
  if (!mixer_->Ready(found->second)) {
    waiting_.push_back(sound);
    return;
  }
  Mix_Chunk* chunk = mixer_->chunks[found->second];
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

// The clips are made once the window's picture is whole (the window says when): on a machine of
// two cores their synthesis would take a core from drawing it. Beneath the window's work after
// that too.
void SoundPlayer::StartSynthesis() {
  mixer_->synthesis = std::thread([mixer = mixer_.get()] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSynthesisNiceness);
    mixer->Synthesize();
  });
}

void SoundPlayer::WaitForClips() const {
#ifndef __EMSCRIPTEN__
  const Mixer& m = *mixer_;
  if (!m.open || !m.synthesis.joinable()) return;
  for (size_t i = 0; i < m.ready.size(); ++i)
    while (!m.Ready(i) && !m.stopping.load(std::memory_order_relaxed))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
}

void SoundPlayer::Update(Scene& scene, bool makeClips) {
  if (!mixer_->open) return;
#ifdef __EMSCRIPTEN__
  // A page has no threads: a few milliseconds a frame, the short effects first.
  if (makeClips) mixer_->SynthesizeFor(kSynthesisMsPerFrame);
#else
  if (makeClips && !mixer_->synthesis.joinable()) StartSynthesis();
#endif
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
