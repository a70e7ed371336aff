#include "collection/RenderTurret.h"

#include "collection/CollectionButtons.h"
#include "game/DataManager.h"
#include "game/SceneObjects.h"
#include "platform/ui.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Tracing.h"

void RenderTurret::Start() {
  RequireReferences("RenderTurret", {{"Turret", Turret},
                                     {"BallPooling", BallPooling},
                                     {"StartPoint", StartPoint},
                                     {"ShooterSpotLight", ShooterSpotLight}});
  toggle_ = gameObject().GetComponent<gf::UiToggle>();
  volley_ = BallPooling->GetComponent<BallPoolManager>();
  aim_ = StartPoint->GetComponent<Tracing>();
  // The panel first opens on the turret the player chose, which is the one on the field: had it
  // opened on the first turret, merely looking would have swapped the player's turret for it.
  if (toggle_ && turretIndex == DataManager::Instance().gameData().selectedTurret)
    toggle_->SetIsOnWithoutNotify(true);
}

void RenderTurret::Update() {
  if (!toggle_ || !toggle_->isOn()) {
    Turret->SetActive(false);
    return;
  }
  ToggleLight(turretIndex);
  Turret->SetActive(true);
  if (volley_) volley_->Shooter = turretAnimator;
  if (aim_ && Turret->children().size() > 1) aim_->shooter = Turret->children()[1];
}

void RenderTurret::ToggleLight(int index) {
  ShooterSpotLight->SetActive(
      Collection::Contains(DataManager::Instance().gameData().haveTurrets, index));
}
