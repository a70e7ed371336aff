#include "platform/desktop/GlShaders.h"

#include <epoxy/gl.h>

namespace gf::desktop {

unsigned CompileShader(unsigned stage, const std::string& source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool LinkShaders(unsigned program, unsigned vertex, unsigned fragment, std::string* error) {
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return true;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  *error = std::string("shader link: ") + log;
  glDeleteProgram(program);
  return false;
}

}  // namespace gf::desktop
