#include "presentation/HintFade.h"

#include <algorithm>

#include "game/DataManager.h"
#include "platform/input.h"
#include "presentation/PlayOnlyLook.h"

void HintFade::Update() {
  // A touch while play is held (a panel over it, the joystick away) aims nothing and teaches
  // nothing.
  if (scene().input().touchCount > 0 && clock().timeScale > 0 && joystick &&
      joystick->activeInHierarchy())
    dragged_ = true;
  if (record && record->gameData().BestScore > kKnownBest)
    strength_ = 0;
  else if (dragged_)
    strength_ = std::max(0.0f, strength_ - clock().unscaledDeltaTime / kFadeSeconds);
  for (PlayOnlyLook* hint : hints) hint->fade = strength_;
}
