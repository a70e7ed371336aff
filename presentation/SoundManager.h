// Every sound effect of the game plays through the one effects source here, so a new effect cuts
// off the one before; the effects switch and its button live here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene.h"

namespace gf {
class AudioSource;
class UiImage;
}  // namespace gf

class SoundManager : public gf::Behaviour {
 public:
  static SoundManager& Instance();

  // ---- Set by the scene ----
  gf::AudioSource* efxSource = nullptr;
  std::string Button;  // the interface click
  gf::UiImage* soundButtonImage = nullptr;
  // The same switch also sits on the home screen; both pictures follow it.
  gf::UiImage* soundButtonImage2 = nullptr;
  std::string soundOnSprite;
  std::string soundOffSprite;

  void Awake() override;
  void Start() override;

  // An effect, unless the effects are switched off. A death cue (an explosion) started in this
  // frame is not cut: an effect of play started after it in the same frame is dropped.
  void PlaySingle(const std::string& inputClip);
  void PlayCubeExplosionSound(const std::string& clip);
  // The click is heard whatever the effects switch says.
  void PlayUIClick();
  // The effects button: switches effects, and with them the pause of all audio.
  void SoundToggle();
  void ReRenderIcon();

 private:
  bool EffectsMuted() const;
  void PlayOnEfx(const std::string& clip);
  bool DeathCueThisFrame() const;

  // The frame of the last death cue, if any.
  std::optional<uint64_t> deathCueFrame_;
};
