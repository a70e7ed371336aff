/*
 * Checks that `ads` is set, then initialises it with this object's settings.
 */
#include "services/InitializeAdsScript.h"

#include "game/SceneObjects.h"
#include "services/AdsService.h"

void InitializeAdsScript::Start() {
  if (!ads) FailConfiguration("InitializeAdsScript", "ads");
  ads->Initialize(gameId, testMode);
}
