/*
 * Joins GLSL pieces into the scene's programs and sets their uniforms and vertex layouts. The
 * setters look a name up at each call and write to the program in use, so `program` must already
 * be bound with glUseProgram. Nothing is kept here between calls.
 */
#include "platform/desktop/SceneGl.h"

#include <epoxy/gl.h>

#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/GlShaders.h"

namespace gf::desktop {

// noise3 blends the hashes of the eight lattice corners around x; smoothing f flattens the slope
// at cell borders, which hides creases.
const char* const kNoise = R"(
float hash3(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.11, 0.17, 0.13));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise3(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash3(i), hash3(i + vec3(1, 0, 0)), f.x),
                 mix(hash3(i + vec3(0, 1, 0)), hash3(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash3(i + vec3(0, 0, 1)), hash3(i + vec3(1, 0, 1)), f.x),
                 mix(hash3(i + vec3(0, 1, 1)), hash3(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
)";

// Needs no vertex buffer: vertices 0, 1, 2 land at (-1,-1), (3,-1), (-1,3), enclosing the whole
// -1..1 square.
const char* const kFullTargetVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

unsigned SceneProgram(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
                      std::string* error, const std::string& shared) {
  // GLSL wants #version first, so `shared` must not bring its own.
  const std::string header = "#version 330 core\n" + shared;
  return CachedProgram(cache, header + vertex, header + kNoise + fragment, error);
}

// Gives -1 for a name the linked program does not use; glUniform calls silently ignore that.
int Uniform(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

void SetMat4(unsigned program, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Uniform(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(unsigned program, const char* name, glm::vec3 v) {
  glUniform3fv(Uniform(program, name), 1, glm::value_ptr(v));
}
void SetFloat(unsigned program, const char* name, float f) {
  glUniform1f(Uniform(program, name), f);
}

void FloatAttribute(unsigned index, int components, int strideFloats, int offsetFloats,
                    bool instanced) {
  glEnableVertexAttribArray(index);
  // The pointer is really a byte offset into the bound buffer: 3 floats become 12.
  glVertexAttribPointer(
      index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(strideFloats * sizeof(float)),
      reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats * sizeof(float))));
  glVertexAttribDivisor(index, instanced ? 1 : 0);
}

}  // namespace gf::desktop
