// The background music and its switch. The music starts in the frame after it is asked for, so
// a button press, the start of the app and the start of play all reach it the same way.
#pragma once

#include <string>

#include "platform/scene.h"

namespace gf {
class AudioSource;
class UiImage;
}  // namespace gf

class Audio : public gf::Behaviour {
 public:
  gf::AudioSource* audio1 = nullptr;  // the music source, on this object
  std::string cilpMain1;              // the music
  bool isPlayedMain = false;          // false asks for a start in the next frame
  gf::UiImage* soundButtonImage = nullptr;
  // The same switch also sits on the home screen; both pictures follow it.
  gf::UiImage* soundButtonImage2 = nullptr;
  std::string soundOnSprite;
  std::string soundOffSprite;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The music button.
  void SoundToggle();
  void ReRenderIcon();
  // Asks for the music from its beginning in the next frame (when music is on).
  void Play();
  // Starts nothing; music already playing goes on.
  void Stop();
};
