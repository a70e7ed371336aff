#include "presentation/InvertedMask.h"

gf::Material* InvertedMask::materialForRendering() {
  // Set on every fetch, so nothing that shares or resets the material can undo the cut-out.
  material_.SetInt("_StencilComp", gf::kStencilNotEqual);
  return &material_;
}
