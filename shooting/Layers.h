// The physics layers the game names: the balls, and the weapons the aim line looks through.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Layers {

// The layer of a name: "Default" is layer 0, "Ball" layer 8, "Laser" layer 9; -1 for any other.
int NameToLayer(std::string_view name);
// Every layer but the named ones.
uint32_t LayerMaskExcept(std::initializer_list<std::string_view> names);

}  // namespace Layers
