// Sound for the window: every clip synthesized in code at start, played through SDL2_mixer with
// one channel for each audio source of the game (so a source's new clip cuts its last one, as the
// one effects source wants) and a few free channels for one-shots. The game's starts and stops
// arrive through the scene Audio's listeners.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace gf {
class Audio;
class Scene;
}  // namespace gf

namespace gf::desktop {

enum class Cue {
  Hit,
  BossHit,
  ProtectorHit,
  Explosion,
  BossExplosion,
  TimeStop,
  Bomb,
  Barrier,
  Click,
  Laser,
  MissileLaunch,
  PlayStart,
  HeadShot,
  Music
};
inline constexpr int kCueCount = 14;
// Mixer channels that belong to sources; a few more take one-shots.
inline constexpr int kSourceChannels = 12;

// The synthesized sound for a clip name: the game's own names first, then by the words in it;
// any other clip of a music source gets the music.
Cue CueForClip(std::string_view clip, std::string_view role);
// The cue's samples, mono, within [-1, 1]. The music is a loop: its end runs into its start.
// When `stop` turns true the music ends early, after the bar in hand: the rest stays silent.
std::vector<float> Synthesize(Cue cue, int sampleRate, const std::atomic<bool>* stop = nullptr);

class SoundPlayer {
 public:
  SoundPlayer();
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Opens the sound device; without one, SDL's silent driver, said in one log line.
  void Open();
  // Starts hearing the scene's sound starts; `Detach` stops before the scene goes away.
  void Attach(Audio& audio);
  void Detach();
  // Once a frame, after it is shown: follows the global pause. The first call starts making the
  // clips.
  void Update(Scene& scene);

 private:
  struct Mixer;
  void StartSynthesis();
  void Play(const StartedSound& sound);
  void Stop(uintptr_t source);
  int ChannelFor(uintptr_t source);

  std::unique_ptr<Mixer> mixer_;
  Audio* audio_ = nullptr;
  bool paused_ = false;
  std::map<uintptr_t, int> channels_;            // each source's own channel
  std::array<bool, kSourceChannels> looping_{};  // per source channel: its sound loops
  std::vector<StartedSound> waiting_;            // started before their clips were synthesized
  int nextChannel_ = 0;
};

}  // namespace gf::desktop
