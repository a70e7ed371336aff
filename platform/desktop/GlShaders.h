// Compiling and linking GLSL programs, shared by the scene's renderer and the interface's.
#pragma once

#include <string>

namespace gf::desktop {

// A compiled shader of `stage` (a GL shader type), or 0 with the driver's reason in `error`.
unsigned CompileShader(unsigned stage, const std::string& source, std::string* error);

// Links the two stages into `program` (made by the caller, who may set it up first) and lets go
// of them; false with the driver's reason, the program then deleted.
bool LinkShaders(unsigned program, unsigned vertex, unsigned fragment, std::string* error);

}  // namespace gf::desktop
