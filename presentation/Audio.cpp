/*
 * Starts and stops the background music through one flag, isPlayedMain, which Update polls: Play
 * and SoundToggle clear it to request a start, and Update sets it again once handled.
 */
#include "presentation/Audio.h"

#include "game/DataManager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "presentation/SwitchPicture.h"

using gf::Log;

namespace {
GameData& Data() {
  return DataManager::Instance().gameData();
}
}  // namespace

void Audio::Awake() {
  audio1 = gameObject().GetComponent<gf::AudioSource>();
}

void Audio::Start() {
  ReRenderIcon();
}

void Audio::Update() {
  // A request made while music is switched off stays pending, because the flag is left false until
  // the setting allows it.
  if (isPlayedMain || !Data().isSoundBGMOn) return;
  Log::Info("BGM 재생");
  if (audio1) {
    audio1->clip = cilpMain1;
    audio1->Play();
  }
  isPlayedMain = true;
}

void Audio::SoundToggle() {
  GameData& data = Data();
  data.isSoundBGMOn = !data.isSoundBGMOn;
  if (data.isSoundBGMOn) {
    isPlayedMain = false;
  } else {
    isPlayedMain = true;
    if (audio1) audio1->Stop();
  }
  ReRenderIcon();
}

void Audio::ReRenderIcon() {
  ShowSwitchPicture(Data().isSoundBGMOn, {soundButtonImage, soundButtonImage2}, soundOnSprite,
                    soundOffSprite);
}

void Audio::Play() {
  isPlayedMain = false;
}

void Audio::Stop() {
  isPlayedMain = true;
}
