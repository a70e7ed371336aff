/*
 * Builds GL programs from source text, going through a cache first. CachedProgram asks the cache,
 * and on a miss compiles both stages, links them and stores the result. Both paths count in one
 * shared tally. These calls need a current GL context.
 */
#include "platform/desktop/GlShaders.h"

#include <epoxy/gl.h>

#include "platform/desktop/DriverCache.h"

namespace gf::desktop {

namespace {

ProgramsMade g_made;  // on the GL context's thread only

}  // namespace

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
  // GL keeps attached shaders until the program goes, so they can be released here whether or not
  // the link worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) {
    // Counted here, so programs that callers link directly are included too.
    ++g_made.built;
    return true;
  }
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  *error = std::string("shader link: ") + log;
  glDeleteProgram(program);
  return false;
}

unsigned CachedProgram(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
                       std::string* error) {
  if (const GLuint cached = cache.Find(vertex, fragment)) {
    ++g_made.fromCache;
    return cached;
  }
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
  // When the vertex stage fails, the fragment stage is not tried and `error` keeps the vertex
  // stage's reason.
  const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  cache.Prepare(program);
  // On failure LinkShaders has already deleted the program and both shaders, so nothing is left to
  // free.
  if (!LinkShaders(program, vs, fs, error)) return 0;
  cache.Store(vertex, fragment, program);
  return program;
}

ProgramsMade ProgramsMadeSoFar() {
  return g_made;
}

}  // namespace gf::desktop
