// The desktop front end's GL header, in the browser. WebGL2 is OpenGL ES 3.0: this header gives
// it under the desktop's names, so that the renderer is the desktop's own code. What differs:
// - shaders are written for GLSL 3.30; they are handed to WebGL2 as GLSL ES 3.00 (the same
//   language for what they use) with high precision by default;
// - seamless cube maps and the shader's point size are always on in ES, and the primitive
//   restart index is always the largest one: turning them on or off is no call at all;
// - there are no multi-draws, no base vertex and no reading a texture back: a loop of draws,
//   offsets of zero (ImGui's ES backend never asks for others) and no cache of what was painted.
#pragma once

#include <GLES3/gl3.h>

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_PRIMITIVE_RESTART
#define GL_PRIMITIVE_RESTART 0x8F9D
#endif

// The desktop renderer asks for OpenGL 3.3; WebGL2 offers what it uses of it.
inline int epoxy_gl_version() {
  return 33;
}

namespace gf_web_gl {

inline bool AlwaysOnInEs(GLenum cap) {
  return cap == GL_TEXTURE_CUBE_MAP_SEAMLESS || cap == GL_PROGRAM_POINT_SIZE ||
         cap == GL_PRIMITIVE_RESTART;
}
inline void Enable(GLenum cap) {
  if (!AlwaysOnInEs(cap)) glEnable(cap);
}
inline void Disable(GLenum cap) {
  if (!AlwaysOnInEs(cap)) glDisable(cap);
}

// GLSL 3.30 source as GLSL ES 3.00: the version line replaced, precision given.
inline void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* parts,
                         const GLint* lengths) {
  std::string text;
  for (GLsizei i = 0; i < count; ++i)
    text.append(parts[i], lengths && lengths[i] >= 0 ? static_cast<size_t>(lengths[i])
                                                     : std::strlen(parts[i]));
  constexpr const char* kDesktop = "#version 330 core";
  if (const size_t at = text.find(kDesktop); at != std::string::npos)
    text.replace(at, std::strlen(kDesktop),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2D;\nprecision highp samplerCube;");
  const GLchar* whole = text.c_str();
  glShaderSource(shader, 1, &whole, nullptr);
}

inline void MultiDrawArrays(GLenum mode, const GLint* firsts, const GLsizei* counts, GLsizei n) {
  for (GLsizei i = 0; i < n; ++i)
    if (counts[i] > 0) glDrawArrays(mode, firsts[i], counts[i]);
}

inline void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                   GLint baseVertex) {
  assert(baseVertex == 0);
  (void)baseVertex;
  glDrawElements(mode, count, type, indices);
}

// No reading back: the caller's cache of painted textures stays empty in the browser.
inline void GetTexImage(GLenum, GLint, GLenum, GLenum, void*) {}

}  // namespace gf_web_gl

#define glEnable gf_web_gl::Enable
#define glDisable gf_web_gl::Disable
#define glShaderSource gf_web_gl::ShaderSource
#define glMultiDrawArrays gf_web_gl::MultiDrawArrays
#define glDrawElementsBaseVertex gf_web_gl::DrawElementsBaseVertex
#define glGetTexImage gf_web_gl::GetTexImage
