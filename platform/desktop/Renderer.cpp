#include "platform/desktop/Renderer.h"

#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/DriverCache.h"
#include "platform/desktop/GlShaders.h"
#include "platform/desktop/LabelFit.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/SceneGl.h"
#include "platform/desktop/Shaders.h"
#include "platform/desktop/Sky.h"
#include "platform/desktop/SolidBatches.h"
#include "platform/log.h"
#include "platform/startup_trace.h"

namespace gf::desktop {

namespace {

// The backdrop's colour on the whole, shown before it is painted on a first start.
constexpr glm::vec3 kBackdropMean(23 / 255.0f, 16 / 255.0f, 53 / 255.0f);

// Streams `bytes` into a buffer. Giving it new storage with the data (orphaning the old) keeps
// the driver from waiting on the previous frame's draw; a separate empty call first would only
// cost the driver a second allocation.
void Stream(GLenum target, GLuint buffer, const void* data, size_t bytes) {
  // The buffer stays bound afterwards. Vertex arrays refer to it by name, so their attribute
  // pointers still hold once it has new storage.
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// The model matrix, colour, params and normals must stay in this order and total: DrawSolids
// checks the sum against SolidInstanceData, and InstanceAttributes relies on the offsets.
constexpr int kInstanceFloats = 36;  // model (16), colour (4), params (4), normals (12)

// Points the bound mesh's instance attributes at the start of its instance buffer. A draw's
// instances are always there: a software renderer (llvmpipe) builds its vertex fetching for the
// attributes' offsets, and compiled it anew (20 ms a program) for runs starting further in.
void InstanceAttributes() {
  for (int column = 0; column < 4; ++column)
    FloatAttribute(2 + column, 4, kInstanceFloats, column * 4, true);
  FloatAttribute(6, 4, kInstanceFloats, 16, true);
  FloatAttribute(7, 4, kInstanceFloats, 20, true);
  for (int column = 0; column < 3; ++column)
    FloatAttribute(8 + column, 4, kInstanceFloats, 24 + column * 4, true);
}

GLuint CompileSolidProgram(ProgramCache& cache, int program, std::string* error) {
  const std::string define = program == kImpostorProgram ? "#define STYLE 0\n#define IMPOSTOR\n"
                             : program == kDissolveProgram
                                 ? "#define STYLE -1\n"
                                 : "#define STYLE " + std::to_string(program) + "\n";
  return SceneProgram(cache, glsl::kSolidVertex, glsl::kSolidFragment, error, define.c_str());
}

// A mesh's fixed vertices and indices, with an instance buffer that DrawSolids fills anew in each
// pass that uses the mesh. The vertex array ties the three together.
struct MeshGpu {
  GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
  GLsizei indexCount = 0;
};

constexpr int kRibbonFloats = 10;
constexpr int kTextFloats = 15;
constexpr int kSpriteFloats = 8;
constexpr int kSamples = 4;

#ifdef __EMSCRIPTEN__
// A browser names its WebGL "WebKit WebGL" whatever draws it; the driver's own name is asked for
// apart, where the browser tells it.
EM_JS(char*, UnmaskedRendererName, (), {
  const gl = Module.ctx;
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
  return name ? stringToNewUTF8(String(name)) : 0;
});
#endif

// Software renderers pay for every sample of a multisampled target and for every full-frame
// pass: there the frame is drawn without multisampling, straight into the window's buffer.
std::string RendererName() {
#ifdef __EMSCRIPTEN__
  if (char* unmasked = UnmaskedRendererName()) {
    std::string name = unmasked;
    std::free(unmasked);
    return name;
  }
#endif
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

bool SoftwareRenderer() {
  const std::string renderer = RendererName();
  // Searched for inside the name, since drivers put further details around it.
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

// The window's own buffer can hold the scene when it has the depth and the interface's stencil.
bool WindowHasDepthAndStencil() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The sizes start at 0, so a query that fails and writes nothing counts as a buffer that is
  // missing.
  GLint depth = 0, stencil = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  // The same 24 and 8 bits as the GL_DEPTH24_STENCIL8 buffer that Resize makes when the window's
  // buffer will not do.
  return depth >= 24 && stencil >= 8;
}

}  // namespace

struct Renderer::Gpu {
  // Declared ahead of `programs`, which is given its address: members are built in this order and
  // destroyed in reverse. Init assigns a new value to it in place, so the address stays the same.
  DriverCache cache;
  ProgramCache programs{&cache};
  // The solids' programs: one before the first frame, those it draws with when it does, and the
  // rest once it is shown (all but one would be built before it for nothing); one that failed is
  // not tried again.
  std::array<GLuint, kSolidProgramCount> solid{};
  std::array<bool, kSolidProgramCount> solidFailed{};
  Sky sky;
  GLuint sprite = 0, ribbon = 0, text = 0, copy = 0;
  bool multisample = true;  // chosen at start: off on a software renderer
  bool direct = false;      // the frame is drawn straight into the window's buffer
  // Also true when drawing directly, where no targets exist. DeleteTargets clears it, so the next
  // Resize builds them even at an unchanged size.
  bool sized = false;       // the targets are made for the current size
  // Indexed by Prim, with the coarse sphere after the last of them.
  std::array<MeshGpu, kSolidMeshCount> meshes;
  SolidPlan solidPlan;  // this pass's solids, kept to reuse its lists' room
  // For draws that make their vertices in the shader: a core profile needs some vertex array bound
  // even when no attribute is read.
  GLuint emptyVao = 0;
  GLuint spriteVao = 0, spriteBuffer = 0;
  GLuint ribbonVao = 0, ribbonBuffer = 0;
  GLuint textVao = 0, textBuffer = 0;
  // With multisampling the scene is drawn into `sceneFbo` and resolved into `frameFbo`; without,
  // straight into the window's buffer, or into `frameFbo` (which then has the scene's depth)
  // when the window's buffer has no depth or stencil. The interface goes over it there.
  GLuint sceneFbo = 0, sceneColor = 0, depth = 0;
  GLuint frameFbo = 0, frameColor = 0;
  GLuint frameStencil = 0;  // depth and stencil of `frameFbo`: the interface's masks, the scene's
                            // depth without multisampling

  ~Gpu() {
    for (GLuint p : solid)
      if (p) glDeleteProgram(p);
    for (GLuint p : {sprite, ribbon, text, copy})
      if (p) glDeleteProgram(p);
    for (MeshGpu& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      const GLuint buffers[] = {m.vertices, m.indices, m.instances};
      glDeleteBuffers(3, buffers);
    }
    const GLuint vaos[] = {emptyVao, spriteVao, ribbonVao, textVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {spriteBuffer, ribbonBuffer, textBuffer};
    glDeleteBuffers(3, buffers);
    DeleteTargets();
  }
  void DeleteTargets() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (frameFbo) glDeleteFramebuffers(1, &frameFbo);
    const GLuint renderbuffers[] = {sceneColor, depth, frameStencil};
    glDeleteRenderbuffers(3, renderbuffers);
    glDeleteTextures(1, &frameColor);
    sceneFbo = frameFbo = 0;
    sceneColor = depth = frameColor = frameStencil = 0;
    sized = false;
  }
  // Where the interface is drawn, over the scene; the scene itself goes to `SceneTarget` (the
  // same but when it is scaled up into the window).
  bool scaled = false;
  GLuint FrameTarget() const { return direct || scaled ? 0 : frameFbo; }
  GLuint SceneTarget() const { return direct && !scaled ? 0 : frameFbo; }
};

// Both are defined here, after Gpu's full definition, because destroying `gpu_` needs the complete
// type.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(const std::string& cacheFile, std::string* error) {
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is needed, this driver offers " + std::to_string(epoxy_gl_version() / 10) +
             "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  // Which driver draws is the first thing a bug report about the picture needs.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info("front end: renderer " + RendererName() + ", OpenGL " + (version ? version : "?"));
  gpu_ = std::make_unique<Gpu>();
  Gpu& g = *gpu_;
  g.cache = DriverCache(cacheFile);
  g.cache.Load();
  g.programs.Load();
  g.multisample = !SoftwareRenderer();
  g.direct = !g.multisample && WindowHasDepthAndStencil();
  if (!g.multisample)
    Log::Info(std::string("front end: ") + RendererName() +
              ", a software renderer: drawing without multisampling" +
              (g.direct ? ", straight into the window" : ""));
  // One of the solids' programs now, to find a driver that cannot build them.
  const int lit = SolidProgramFor(Style::Lit, false);
  if (!(g.solid[lit] = CompileSolidProgram(g.programs, lit, error))) return false;
  if (!g.sky.Init(g.programs, error)) return false;
  g.sprite = SceneProgram(g.programs, glsl::kSpriteVertex, glsl::kSpriteFragment, error);
  if (g.sprite)
    g.ribbon = SceneProgram(g.programs, glsl::kRibbonVertex, glsl::kRibbonFragment, error);
  if (g.ribbon) g.text = SceneProgram(g.programs, glsl::kTextVertex, glsl::kTextFragment, error);
  if (g.text) g.copy = SceneProgram(g.programs, kFullTargetVertex, glsl::kCopyFragment, error);
  if (!g.copy) return false;

  for (int i = 0; i < kSolidMeshCount; ++i) {
    const MeshData data = i < kPrimCount ? BuildMesh(static_cast<Prim>(i)) : BuildCoarseSphere();
    MeshGpu& m = g.meshes[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, 6, 0, false);
    FloatAttribute(1, 3, 6, 3, false);
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    InstanceAttributes();
  }
  glGenVertexArrays(1, &g.emptyVao);

  glGenVertexArrays(1, &g.spriteVao);
  glBindVertexArray(g.spriteVao);
  glGenBuffers(1, &g.spriteBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.spriteBuffer);
  FloatAttribute(0, 4, kSpriteFloats, 0, true);
  FloatAttribute(1, 4, kSpriteFloats, 4, true);

  glGenVertexArrays(1, &g.ribbonVao);
  glBindVertexArray(g.ribbonVao);
  glGenBuffers(1, &g.ribbonBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.ribbonBuffer);
  FloatAttribute(0, 3, kRibbonFloats, 0, false);
  FloatAttribute(1, 4, kRibbonFloats, 3, false);
  FloatAttribute(2, 3, kRibbonFloats, 7, false);

  glGenVertexArrays(1, &g.textVao);
  glBindVertexArray(g.textVao);
  glGenBuffers(1, &g.textBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.textBuffer);
  FloatAttribute(0, 3, kTextFloats, 0, false);
  FloatAttribute(1, 2, kTextFloats, 3, false);
  FloatAttribute(2, 4, kTextFloats, 5, false);
  FloatAttribute(3, 3, kTextFloats, 9, false);
  FloatAttribute(4, 3, kTextFloats, 12, false);
  glBindVertexArray(0);
  startsInParts_ = ProgramsMadeSoFar().fromCache == 0 || !g.multisample;
  return true;
}

void Renderer::SetSceneScale(float scale) {
  scale = std::clamp(scale, 0.1f, 1.0f);
  if (scale == sceneScale_) return;
  sceneScale_ = scale;
  gpu_->sized = false;
}

void Renderer::Resize(int windowWidth, int windowHeight) {
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  Gpu& g = *gpu_;
  if (windowWidth == width_ && windowHeight == height_ && g.sized) return;
  width_ = windowWidth;
  height_ = windowHeight;
  const auto scaled = [this](int pixels) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * sceneScale_)));
  };
  const int width = sceneWidth_ = scaled(windowWidth);
  const int height = sceneHeight_ = scaled(windowHeight);
  g.DeleteTargets();
  g.sized = true;
  g.scaled = width != windowWidth || height != windowHeight;
  g.sky.Resize(width, height);
  // The window's buffer follows the window by itself.
  if (g.direct && !g.scaled) return;
  glGenTextures(1, &g.frameColor);
  glBindTexture(GL_TEXTURE_2D, g.frameColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &g.frameFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.frameFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.frameColor, 0);
  glGenRenderbuffers(1, &g.frameStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, g.frameStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            g.frameStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Warning("front end: the frame's framebuffer is incomplete");

  if (g.multisample) {
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width,
                                     height);
    glGenRenderbuffers(1, &g.sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, g.sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    glGenFramebuffers(1, &g.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Warning("front end: the multisampled framebuffer is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::DrawScene(const FrameView& view, const GlyphSource* glyphs,
                         const StartParts& parts) {
  drawCalls_ = 0;
  Gpu& g = *gpu_;
  if (parts.backdrop) g.sky.Prepare(g.cache);
  const float aspect = static_cast<float>(sceneWidth_) / static_cast<float>(sceneHeight_);
  const glm::mat4 viewProj = view.camera.Projection(aspect) * view.camera.View();
  glViewport(0, 0, sceneWidth_, sceneHeight_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The sky covers every pixel, so the colour needs no clearing; depth and stencil are cleared
  // together, as one buffer where they are one.
  glBindFramebuffer(GL_FRAMEBUFFER, g.multisample ? g.sceneFbo : g.SceneTarget());
  glStencilMask(0xFF);
  glClearStencil(0);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (!parts.backdrop) {
    glClearColor(kBackdropMean.r, kBackdropMean.g, kBackdropMean.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  glClear(clear);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (parts.backdrop) drawCalls_ += g.sky.Draw(view, viewProj, parts.skyDetail);
  // The world keeps above the line the view gives; the sky behind stays whole. The line is cut
  // in the scene's own pixels, fewer than the window's where the scene is drawn smaller.
  const int cut = static_cast<int>(std::lround(static_cast<float>(sceneHeight_) *
                                               (1 - std::clamp(view.worldBottom, 0.0f, 1.0f))));
  if (cut > 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, cut, sceneWidth_, sceneHeight_ - cut);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Meshes are wound with their edge cross product pointing out; in this left-handed view
  // that is clockwise on screen.
  glFrontFace(GL_CW);
  if (parts.opaqueSolids) DrawSolids(view, viewProj, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (parts.effects) {
    DrawSolids(view, viewProj, true);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawRibbons(view, viewProj);
    DrawSprites(view, viewProj);
    DrawTexts(view, viewProj, glyphs);
  }
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);

  ResolveScene();
}

void Renderer::ResolveScene() {
  Gpu& g = *gpu_;
  if (g.multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.frameFbo);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (g.SceneTarget() != g.FrameTarget()) {
    // Scaled up into the window, whose stencil is then cleared for the interface's masks.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    CopyPicture(g.frameColor, false);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.FrameTarget());
}

void Renderer::DrawSolids(const FrameView& view, const glm::mat4& viewProj, bool translucent) {
  Gpu& g = *gpu_;
  const CameraView& camera = view.camera;
  const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
  const SolidViewpoint at{camera.position, camera.forward(),
                          static_cast<float>(sceneHeight_) / (2 * std::tan(fov / 2))};
  SolidPlan& plan = g.solidPlan;
  if (translucent)
    PlanTranslucent(view.translucent, at, &plan);
  else
    PlanOpaque(view.opaque, at, &plan);
  static_assert(sizeof(SolidInstanceData) == kInstanceFloats * sizeof(float));
  GLuint current = 0;
  for (const SolidRun& run : plan.runs) {
    const GLuint program = SolidProgram(run.program);
    if (!program) continue;
    if (program != current) {
      current = program;
      glUseProgram(program);
      SetMat4(program, "uViewProj", viewProj);
      SetVec3(program, "uToLight", -glm::normalize(view.lightDirection));
      SetVec3(program, "uLightColor", view.lightColor);
      SetVec3(program, "uEye", camera.position);
      SetFloat(program, "uTime", view.time);
    }
    const MeshGpu& m = g.meshes[run.mesh];
    glBindVertexArray(m.vao);
    // Each run's instances at the buffer's start (see InstanceAttributes).
    Stream(GL_ARRAY_BUFFER, m.instances, plan.instances[run.mesh].data() + run.first,
           static_cast<size_t>(run.count) * sizeof(SolidInstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
    ++drawCalls_;
  }
}

GLuint Renderer::SolidProgram(int index) {
  Gpu& g = *gpu_;
  // A slot is either built, marked as failed or untried, and only an untried one is compiled. This
  // keeps a broken shader from being compiled, and its warning logged, again on every frame.
  if (!g.solid[index] && !g.solidFailed[index]) {
    std::string error;
    g.solid[index] = CompileSolidProgram(g.programs, index, &error);
    g.solidFailed[index] = !g.solid[index];
    if (!g.solid[index]) Log::Warning("front end: solids left out: " + error);
  }
  return g.solid[index];
}

void Renderer::DrawRibbons(const FrameView& view, const glm::mat4& viewProj) {
  if (view.ribbons.empty()) return;
  Gpu& g = *gpu_;
  static_assert(sizeof(RibbonVertex) == kRibbonFloats * sizeof(float));
  glUseProgram(g.ribbon);
  SetMat4(g.ribbon, "uViewProj", viewProj);
  SetFloat(g.ribbon, "uTime", view.time);
  glBindVertexArray(g.ribbonVao);
  Stream(GL_ARRAY_BUFFER, g.ribbonBuffer, view.ribbons.data(),
         view.ribbons.size() * sizeof(RibbonVertex));
  // Every three vertices are a triangle of their own, so separate ribbons need no joins and share
  // a single call.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(view.ribbons.size()));
  ++drawCalls_;
}

void Renderer::DrawSprites(const FrameView& view, const glm::mat4& viewProj) {
  if (view.sprites.empty()) return;
  Gpu& g = *gpu_;
  static_assert(sizeof(Sprite) == kSpriteFloats * sizeof(float));
  glUseProgram(g.sprite);
  SetMat4(g.sprite, "uViewProj", viewProj);
  SetVec3(g.sprite, "uRight", view.camera.right());
  SetVec3(g.sprite, "uUp", view.camera.up());
  glBindVertexArray(g.spriteVao);
  Stream(GL_ARRAY_BUFFER, g.spriteBuffer, view.sprites.data(),
         view.sprites.size() * sizeof(Sprite));
  // Six vertices for each instance make its two triangles. Sprites are blended in the order of the
  // list; nothing is sorted here.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(view.sprites.size()));
  ++drawCalls_;
}

void Renderer::DrawTexts(const FrameView& view, const glm::mat4& viewProj,
                         const GlyphSource* glyphs) {
  if (view.texts.empty() || !glyphs || !glyphs->texture()) return;
  Gpu& g = *gpu_;
  scratch_.clear();
  for (const WorldText& t : view.texts) {
    // A label lies as its object is turned (TextControl turns it to face the camera).
    const glm::vec3 right = t.rotation * glm::vec3(1, 0, 0), up = t.rotation * glm::vec3(0, 1, 0);
    glyphScratch_.clear();
    const float width = glyphs->Layout(t.text, t.height, &glyphScratch_);
    const int letters = static_cast<int>(glyphScratch_.size());
    const LabelFit fit = FitLabel(width, letters, t.height, t.maxWidth);
    const glm::vec2 scale(fit.scaleX, fit.scaleY);
    const float fitted =
        (width - fit.closeUp * static_cast<float>(std::max(0, letters - 1))) * fit.scaleX;
    const glm::vec2 origin(-0.5f * fitted, -0.5f * t.height * fit.scaleY);
    for (size_t i = 0; i < glyphScratch_.size(); ++i) {
      const GlyphQuad& q = glyphScratch_[i];
      const glm::vec2 back(fit.closeUp * static_cast<float>(i), 0);
      const glm::vec2 lo = origin + (q.min - back) * scale, hi = origin + (q.max - back) * scale;
      auto corner = [&](float x, float y, float u, float v) {
        const glm::vec3 p = t.position + right * x + up * y;
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z, u, v, t.color.r, t.color.g, t.color.b,
                                         t.color.a, t.boxCentre.x, t.boxCentre.y, t.boxCentre.z,
                                         t.boxHalf.x, t.boxHalf.y, t.boxHalf.z});
      };
      const glm::vec2 uv0 = q.uvTopLeft, uv1 = q.uvBottomRight;
      corner(lo.x, hi.y, uv0.x, uv0.y);
      corner(hi.x, hi.y, uv1.x, uv0.y);
      corner(hi.x, lo.y, uv1.x, uv1.y);
      corner(lo.x, hi.y, uv0.x, uv0.y);
      corner(hi.x, lo.y, uv1.x, uv1.y);
      corner(lo.x, lo.y, uv0.x, uv1.y);
    }
  }
  if (scratch_.empty()) return;
  glUseProgram(g.text);
  SetMat4(g.text, "uViewProj", viewProj);
  SetVec3(g.text, "uEye", view.camera.position);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphs->texture());
  glUniform1i(Uniform(g.text, "uAtlas"), 0);
  glBindVertexArray(g.textVao);
  Stream(GL_ARRAY_BUFFER, g.textBuffer, scratch_.data(), scratch_.size() * sizeof(float));
  // Every rim first, then every letter: no letter loses a part under a rim drawn after it.
  for (const int pass : {0, 1}) {
    glUniform1i(Uniform(g.text, "uPass"), pass);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / kTextFloats));
    ++drawCalls_;
  }
}

void Renderer::Present(int windowWidth, int windowHeight) {
  Gpu& g = *gpu_;
  if (g.FrameTarget() == 0) return;  // the frame is already there
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  CopyPicture(g.frameColor, windowWidth == width_ && windowHeight == height_);
}

// A draw of our own rather than glBlitFramebuffer: a software renderer compiles its blit's
// shader anew in every run, where ours comes from the driver's shader cache.
void Renderer::CopyPicture(unsigned texture, bool exact) {
  Gpu& g = *gpu_;
  // The interface may have left any of these on, and each could hide, clip or blend parts of the
  // copy. The target and viewport are the caller's to set.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glUseProgram(g.copy);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // As a blit does: the picture's edge is not blended with its opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glUniform1i(Uniform(g.copy, "uPicture"), 0);
  glUniform1i(Uniform(g.copy, "uExact"), exact ? 1 : 0);
  glBindVertexArray(g.emptyVao);
  // Three vertices without attributes; the vertex shader places them over the whole target.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// Only to be called after Init has made `gpu_`; unlike the methods below, it does not check.
ProgramCache& Renderer::programs() {
  return gpu_->programs;
}

bool Renderer::startsInParts() const {
  return startsInParts_;
}

void Renderer::MakeRemainingPrograms() {
  if (!gpu_) return;
  // Programs already built or already failed are passed over, so calling this again does no
  // further work.
  for (int index = 0; index < kSolidProgramCount; ++index) SolidProgram(index);
  if (!StartupTraced()) return;
  // Waits until the driver is done, so that the mark includes its work. As that stalls the start,
  // it happens only when the start is traced.
  glFinish();
  const ProgramsMade made = ProgramsMadeSoFar();
  StartupMark("first frame: the remaining programs made; in all " + std::to_string(made.fromCache) +
              " from the cache, " + std::to_string(made.built) + " built");
}

bool Renderer::software() const {
  return gpu_ && !gpu_->multisample;  // multisampling is left out on software renderers alone
}

void Renderer::KeepCache() {
  if (gpu_) gpu_->cache.Save();
}

bool Renderer::ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) const {
  if (!gpu_ || !gpu_->sized) return false;
  rgba->assign(static_cast<size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->FrameTarget());
  if (gpu_->FrameTarget() == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL counts rows from the bottom; image files from the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = rgba->data() + row * y;
    uint8_t* b = rgba->data() + row * (height_ - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  *width = width_;
  *height = height_;
  return true;
}

}  // namespace gf::desktop
