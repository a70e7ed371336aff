/*
 * Switches the target only when its own flag differs from the leader's visibility.
 */
#include "presentation/ShowWith.h"

void ShowWith::Update() {
  if (!target || !leader) return;
  const bool shown = leader->activeInHierarchy();
  if (target->activeSelf() != shown) target->SetActive(shown);
}
