/*
 * Holds the game still behind a panel while a countdown runs, then hands back one result. Open
 * saves the clock scale and audio state before it announces the pause; Close restores both,
 * announces the return and only then runs the callback.
 */
#include "standins/AdOverlay.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/journal.h"
#include "platform/ui.h"

void AdOverlay::Open(std::function<void(AdShowResult)> onClosed) {
  onClosed_ = std::move(onClosed);
  secondsLeft_ = duration;
  // What the game had before it went away, given back as it returns.
  gf::Clock& clock = scene().clock();
  heldTimeScale_ = clock.timeScale;
  heldAudioPaused_ = scene().audio().paused();
  // The game goes to the background the moment the advertisement takes the screen.
  {
    gf::JournalAppQuiet quiet;
    gf::Engine::Current().SendApplicationPause(true);
  }
  clock.timeScale = 0;
  scene().audio().SetPaused(true);
  gameObject().SetActive(true);
  SkipButton->SetActive(true);
  CloseButton->SetActive(false);
  ShowCountdown();
}

void AdOverlay::Update() {
  if (secondsLeft_ <= 0) return;
  // Open sets the time scale to 0, so scaled time would never move the countdown.
  secondsLeft_ -= clock().unscaledDeltaTime;
  if (secondsLeft_ <= 0) {
    secondsLeft_ = 0;
    SkipButton->SetActive(false);
    CloseButton->SetActive(true);
  }
  ShowCountdown();
}

void AdOverlay::ShowCountdown() {
  if (secondsLeft_ <= 0) {
    gf::SetText(Countdown, "Reward earned");
    return;
  }
  // Rounds up: 4.2 seconds left reads 5, and 0 is not shown while time remains.
  gf::SetText(Countdown, "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft_))));
}

void AdOverlay::Close(AdShowResult result) {
  if (!isOpen()) return;
  gameObject().SetActive(false);
  scene().clock().timeScale = heldTimeScale_;
  scene().audio().SetPaused(heldAudioPaused_);
  {
    gf::JournalAppQuiet quiet;
    gf::Engine::Current().SendApplicationPause(false);
  }
  // Emptied before the call, so a callback that opens the overlay again keeps its new onClosed_.
  std::function<void(AdShowResult)> onClosed = std::move(onClosed_);
  onClosed_ = nullptr;
  if (onClosed) onClosed(result);
}
