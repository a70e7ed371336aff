/*
 * Draw-list callbacks that mask in three stages: writing clears the stencil and marks 1 where the
 * next shapes land, testing compares later drawing with that 1, and off ends the mask. Colour
 * stays shut after a write until a test or an off opens it.
 */
#include "platform/desktop/StencilMasks.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/ui.h"

namespace gf::desktop {

namespace {

GLenum StencilFunction(int comparison) {
  switch (comparison) {
    case 1:
      return GL_NEVER;
    case 2:
      return GL_LESS;
    case kStencilEqual:
      return GL_EQUAL;
    case 4:
      return GL_LEQUAL;
    case 5:
      return GL_GREATER;
    case kStencilNotEqual:
      return GL_NOTEQUAL;
    case 7:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// What is drawn next shows where the marked stencil compares as the callback's data says.
void StencilTestCallback(const ImDrawList*, const ImDrawCmd* cmd) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilFunc(
      StencilFunction(static_cast<int>(reinterpret_cast<intptr_t>(cmd->UserCallbackData))), 1,
      0xFF);
}

}  // namespace

void StencilWriteCallback(const ImDrawList*, const ImDrawCmd*) {
  glEnable(GL_STENCIL_TEST);
  // A clear obeys the scissor, so the clip rectangle left by the last command would keep old marks
  // outside it.
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void StencilOffCallback(const ImDrawList*, const ImDrawCmd*) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

void AddStencilTest(ImDrawList* dl, int comparison) {
  // The comparison travels inside the pointer itself, so there is nothing to own or free before
  // the callback runs.
  dl->AddCallback(StencilTestCallback, reinterpret_cast<void*>(static_cast<intptr_t>(comparison)));
}

}  // namespace gf::desktop
