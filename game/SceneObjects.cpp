/*
 * Finds text labels in a scene's object tree, and stops the program when an object that a
 * behaviour depends on is null.
 */
#include "game/SceneObjects.h"

#include <cstdlib>

#include "platform/log.h"
#include "platform/ui.h"

// Searches depth first, parent before children: a label deep under the first child is found before
// one directly on the second child. It gives nullptr when the whole subtree has none.
gf::GameObject* FindChildLabel(gf::GameObject& panel) {
  if (panel.GetComponent<gf::UiText>()) return &panel;
  for (gf::GameObject* child : panel.children())
    if (gf::GameObject* found = FindChildLabel(*child)) return found;
  return nullptr;
}

void FailConfiguration(std::string_view owner, std::string_view reference) {
  gf::Log::Error(std::string(owner) + ": the scene does not set " + std::string(reference));
  std::abort();
}

// Checks in list order and stops at the first null, so the log names one missing reference per
// run, even if several are unset.
void RequireReferences(std::string_view owner,
                       std::initializer_list<std::pair<const char*, const gf::GameObject*>> refs) {
  for (const auto& [name, object] : refs)
    if (!object) FailConfiguration(owner, name);
}
