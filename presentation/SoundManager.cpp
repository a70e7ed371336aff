#include "presentation/SoundManager.h"

#include "game/DataManager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "presentation/SwitchPicture.h"

using gf::Log;

SoundManager& SoundManager::Instance() {
  return gf::Scene::Current().Instance<SoundManager>("Sound Manager");
}

void SoundManager::Awake() {
  // A manager made by the accessor has no source set by the scene: it brings its own.
  if (!efxSource) efxSource = gameObject().GetComponent<gf::AudioSource>();
  // Reached only when the object carries no source of its own either.
  if (!efxSource) efxSource = gameObject().AddComponent<gf::AudioSource>("efx");
}

void SoundManager::Start() {
  ReRenderIcon();
}

// Asking has a side effect: each muted request writes a log line.
bool SoundManager::EffectsMuted() const {
  if (DataManager::Instance().gameData().isSoundOn) return false;
  Log::Info("음소거 되어 있습니다.");
  return true;
}

void SoundManager::PlayOnEfx(const std::string& clip) {
  if (!efxSource) return;
  efxSource->clip = clip;
  efxSource->Play();
}

// The killing ball's hit cue comes after the death it caused, and other hits of the same
// physics steps follow: on the one source they would cut the explosion at once.
bool SoundManager::DeathCueThisFrame() const {
  return deathCueFrame_ == scene().clock().frameCount;
}

void SoundManager::PlaySingle(const std::string& inputClip) {
  if (EffectsMuted() || DeathCueThisFrame()) return;
  PlayOnEfx(inputClip);
}

void SoundManager::PlayCubeExplosionSound(const std::string& clip) {
  if (EffectsMuted()) return;
  PlayOnEfx(clip);
  deathCueFrame_ = scene().clock().frameCount;
}

void SoundManager::PlayUIClick() {
  PlayOnEfx(Button);
}

void SoundManager::SoundToggle() {
  GameData& data = DataManager::Instance().gameData();
  data.isSoundOn = !data.isSoundOn;
  // Takes the inverse of the new value, so it must come after the flip.
  scene().audio().SetPaused(!data.isSoundOn);
  ReRenderIcon();
}

void SoundManager::ReRenderIcon() {
  ShowSwitchPicture(DataManager::Instance().gameData().isSoundOn,
                    {soundButtonImage, soundButtonImage2}, soundOnSprite, soundOffSprite);
}
