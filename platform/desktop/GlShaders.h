// Compiling and linking GLSL programs, shared by the scene's renderer and the interface's.
#pragma once

#include <string>

namespace gf::desktop {

class ProgramCache;

// A compiled shader of `stage` (a GL shader type), or 0 with the driver's reason in `error`.
unsigned CompileShader(unsigned stage, const std::string& source, std::string* error);

// Links the two stages into `program` (made by the caller, who may set it up first) and lets go
// of them; false with the driver's reason, the program then deleted.
bool LinkShaders(unsigned program, unsigned vertex, unsigned fragment, std::string* error);

// The program of these two whole sources: linked from the cache when it holds it, else compiled,
// linked and kept there for the next start. 0 with the driver's reason when it cannot be built.
unsigned CachedProgram(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
                       std::string* error);

// The programs made since the start: linked from a cache's binaries, and built from sources.
struct ProgramsMade {
  int fromCache = 0;
  int built = 0;
};
ProgramsMade ProgramsMadeSoFar();

}  // namespace gf::desktop
