// Sound for the window: every clip of the look book synthesized at start, played through SDL2_mixer
// with one channel for each audio source of the game (so a source's new clip cuts its last one, as
// the one effects source wants) and a few free channels for one-shots. The game's starts and stops
// arrive through the scene Audio's listeners.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/look/book.h"

namespace gf {
class Audio;
class Scene;
}  // namespace gf

namespace gf::desktop {

// Mixer channels that belong to sources; a few more take one-shots.
inline constexpr int kSourceChannels = 12;

class SoundPlayer {
 public:
  // The recipes must outlive the player.
  explicit SoundPlayer(const std::vector<look::SoundRecipe>& recipes);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Opens the sound device; without one, SDL's silent driver, said in one log line.
  void Open();
  // Starts hearing the scene's sound starts; `Detach` stops before the scene goes away.
  void Attach(Audio& audio);
  void Detach();
  // Once a frame, after it is shown: follows the global pause. The first call with `makeClips`
  // starts making the clips.
  void Update(Scene& scene, bool makeClips = true);
  // Blocks until every clip is made; at once where nothing makes them (no sound, no thread).
  void WaitForClips() const;

 private:
  struct Mixer;
  void StartSynthesis();
  void Play(const StartedSound& sound);
  void Stop(uintptr_t source);
  int ChannelFor(uintptr_t source);

  std::unique_ptr<Mixer> mixer_;
  Audio* audio_ = nullptr;
  bool paused_ = false;
  std::unordered_map<std::string, size_t> clips_;  // each clip's place among the recipes
  std::set<std::string> unknownClips_;             // warned of once
  std::map<uintptr_t, int> channels_;              // each source's own channel
  std::array<bool, kSourceChannels> looping_{};    // per source channel: its sound loops
  std::vector<StartedSound> waiting_;              // started before their clips were synthesized
  int nextChannel_ = 0;
};

}  // namespace gf::desktop
