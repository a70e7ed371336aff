// The window build's rewarded advertisement: a full-screen overlay with a countdown, a skip
// control while it runs and a close control once it has finished. On a phone an advertisement
// takes the screen as another app would, so while the overlay is up the game is in the
// background: it has been told so (and saved its record), its game time and sound are held,
// and it is told of its return as the overlay closes, before the result is delivered.
#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"
#include "services/AdsService.h"

class AdOverlay : public gf::Behaviour {
 public:
  // ---- Scene references: the overlay panel is this behaviour's own object ----
  gf::GameObject* Countdown = nullptr;    // label: seconds left, then "Reward earned"
  gf::GameObject* SkipButton = nullptr;   // shown while the advertisement runs
  gf::GameObject* CloseButton = nullptr;  // shown once it has finished
  // Set by the game: the countdown in the player's words (0: finished; English without), and
  // what it says once a skipped advertisement has closed.
  std::function<std::string(int secondsLeft)> countdownText;
  std::function<void()> onSkipped;

  float duration = 5;  // seconds of real time an advertisement runs

  // Opens the overlay; `onClosed` runs once, after it has closed.
  void Open(std::function<void(AdShowResult)> onClosed);
  void Skip();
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
