// What the scene's passes (the sky, the solids and the rest) share: the GLSL every fragment stage
// has, the triangle over a whole target, and setting programs and attributes up.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace gf::desktop {

class ProgramCache;

// Value noise, in every fragment stage of the scene.
extern const char* const kNoise;
// A triangle over the whole target (`vNdc` its clip-space place), for painting a target whole
// and for copying a picture.
extern const char* const kFullTargetVertex;

// A program of the scene, from the cache or built: `shared` goes before both stages, after the
// GLSL version; the fragment stage also has the noise functions.
unsigned SceneProgram(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
                      std::string* error, const std::string& shared = "");

int Uniform(unsigned program, const char* name);
void SetMat4(unsigned program, const char* name, const glm::mat4& m);
void SetVec3(unsigned program, const char* name, glm::vec3 v);
void SetFloat(unsigned program, const char* name, float f);

// Points attribute `index` of the bound vertex array at floats of the bound array buffer.
void FloatAttribute(unsigned index, int components, int strideFloats, int offsetFloats,
                    bool instanced);

}  // namespace gf::desktop
