#include "collection/PanelButtonLabel.h"

#include "game/SceneObjects.h"

void PanelButtonLabel::Update() {
  if (!button || !home || !turretPanel) return;
  const bool atHome = home->activeInHierarchy() && !(skinPanel && skinPanel->activeInHierarchy());
  const bool inTurretView = turretPanel->activeInHierarchy();
  if (button->activeSelf() != (atHome || inTurretView)) button->SetActive(atHome || inTurretView);
  if (atHome || inTurretView) SetText(FindChildLabel(*button), inTurretView ? "BACK" : "TURRETS");
}
