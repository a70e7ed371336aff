#include "presentation/PlaceWithScreen.h"

#include "platform/ui.h"

void PlaceWithScreen::OnEnable() {
  Update();  // placed before the frame it first shows in is drawn
}

void PlaceWithScreen::Update() {
  if (auto* rect = gameObject().GetComponent<gf::UiRect>())
    rect->offset = screen && screen->activeInHierarchy() ? onScreen : elsewhere;
}
