/*
 * Works out afresh each frame, from which screens are active, whether the button shows, what it
 * says and where it sits. The turret view wins over home when both are active.
 */
#include "collection/PanelButtonLabel.h"

#include "game/SceneObjects.h"
#include "game/TextCatalogue.h"
#include "platform/ui.h"

void PanelButtonLabel::Start() {
  if (button) rect_ = button->GetComponent<gf::UiRect>();
}

void PanelButtonLabel::Update() {
  if (!button || !home || !turretPanel) return;
  bool atHome = home->activeInHierarchy();
  for (const gf::GameObject* cover : covers)
    if (cover && cover->activeInHierarchy()) atHome = false;
  const bool inTurretView = turretPanel->activeInHierarchy();
  // Compared first, so SetActive is called only when the visibility has to change.
  if (button->activeSelf() != (atHome || inTurretView)) button->SetActive(atHome || inTurretView);
  if (!atHome && !inTurretView) return;
  SetText(FindChildLabel(*button), Tr(inTurretView ? TextKey::Back : TextKey::Turrets));
  if (rect_) rect_->offset = inTurretView ? turretViewOffset : homeOffset;
}
