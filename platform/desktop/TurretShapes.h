// The seven turret models, each as a fixed base and a turning head, built from the primitive
// meshes like the other shapes.
#pragma once

#include <string_view>

#include "platform/desktop/Meshes.h"

namespace gf::desktop {

// "turret<N>base" and "turret<N>head" for N = 0..6 (lower case); null for any other name.
const Shape* FindTurretShape(std::string_view lowerName);

}  // namespace gf::desktop
