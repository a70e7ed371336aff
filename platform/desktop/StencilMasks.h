// Masks: callbacks run by the drawing backend between the draw commands, so that a mask's shape
// goes into the stencil and what is drawn inside it compares against it.
#pragma once

#include <imgui.h>

namespace gf::desktop {

// The shape drawn next only marks the stencil.
void StencilWriteCallback(const ImDrawList*, const ImDrawCmd*);
// What is drawn next shows where the marked stencil compares as `comparison` says (the UI
// model's kStencil* values).
void AddStencilTest(ImDrawList* dl, int comparison);
void StencilOffCallback(const ImDrawList*, const ImDrawCmd*);

}  // namespace gf::desktop
