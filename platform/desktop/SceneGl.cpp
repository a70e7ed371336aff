/*
 * Builds the scene's shader programs from shared GLSL pieces and sets their uniforms and vertex
 * attributes; the setters use `program` only to look names up and write to the program in use, so
 * glUseProgram comes first.
 */
#include "platform/desktop/SceneGl.h"

#include <epoxy/gl.h>

#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/GlShaders.h"
#include "platform/desktop/Shaders.h"

namespace gf::desktop {

const char* const kNoise = glsl::kNoise;

const char* const kFullTargetVertex = glsl::kFullTargetVertex;

unsigned SceneProgram(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
                      std::string* error, const std::string& shared) {
  // GLSL wants #version ahead of all other code, and the newline ends that directive.
  const std::string header = "#version 330 core\n" + shared;
  return CachedProgram(cache, header + vertex, header + kNoise + fragment, error);
}

int Uniform(unsigned program, const char* name) {
  // An unknown or unused name gives -1, which the glUniform calls silently ignore.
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
  // Floats become bytes: the stars' stride of 4 is 16. The pointer is an offset into the bound
  // buffer.
  glVertexAttribPointer(
      index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(strideFloats * sizeof(float)),
      reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats * sizeof(float))));
  glVertexAttribDivisor(index, instanced ? 1 : 0);
}

}  // namespace gf::desktop
