// Sound for the window: every clip synthesized in code at start, played through SDL2_mixer on
// one effects channel (a new effect cuts the one before) and one music channel. The game's
// starts arrive through the scene Audio's play listener.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace gf {
class Audio;
class Scene;
struct StartedSound;
}  // namespace gf

namespace gf::desktop {

enum class Cue {
  Hit,
  Explosion,
  BossExplosion,
  ProtectorHit,
  Barrier,
  Click,
  Laser,
  MissileLaunch,
  Music
};
inline constexpr int kCueCount = 9;

// The synthesized sound for a clip name, by the words in it; the music role always gets music.
Cue CueForClip(std::string_view clip, std::string_view role);
// The cue's samples, mono, within [-1, 1]. The music is a loop: its end runs into its start.
std::vector<float> Synthesize(Cue cue, int sampleRate);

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
  // Once a frame: follows the global pause, and ends the music once no music source plays.
  void Update(Scene& scene);

 private:
  struct Mixer;
  void Play(const StartedSound& sound);

  std::unique_ptr<Mixer> mixer_;
  Audio* audio_ = nullptr;
  bool paused_ = false;
};

}  // namespace gf::desktop
