// The window build's rewarded advertisement: a full-screen overlay with a countdown, a skip
// control while it runs and a close control once it has finished. On a phone an advertisement
// takes the screen as another app would, so while the overlay is up the game is in the
// background: it has been told so (and saved its record), its game time and sound are held,
// and it is told of its return as the overlay closes, before the result is delivered.
#pragma once

#include <functional>

#include "platform/scene.h"
#include "services/AdsService.h"

class AdOverlay : public gf::Behaviour {
 public:
  // ---- Scene references: the overlay panel is this behaviour's own object ----
  gf::GameObject* Countdown = nullptr;    // label: seconds left, then "Reward earned"
  gf::GameObject* SkipButton = nullptr;   // shown while the advertisement runs
  gf::GameObject* CloseButton = nullptr;  // shown once it has finished

  float duration = 5;  // seconds of real time an advertisement runs

  // Opens the overlay; `onClosed` runs once, after it has closed.
  void Open(std::function<void(AdShowResult)> onClosed);
  void Skip() { Close(AdShowResult::Skipped); }
  void CloseFinished() { Close(AdShowResult::Finished); }
  bool isOpen() const { return gameObject().activeSelf(); }
  float secondsLeft() const { return secondsLeft_; }

  void Update() override;

 private:
  void Close(AdShowResult result);
  void ShowCountdown();

  std::function<void(AdShowResult)> onClosed_;
  float secondsLeft_ = 0;
  float heldTimeScale_ = 1;
  bool heldAudioPaused_ = false;
};
