/*
 * Draws ImGui's lists with OpenGL, uploading the vertices and indices of a list whole and then
 * running its commands in order. Within a command on the font texture, neighbouring triangles of
 * one kind share a draw call, so the two programs can alternate without changing what covers what.
 * Init must succeed before Paint, and Paint relies on the state set by SetUpState, which callbacks
 * may change between commands.
 */
#include "platform/desktop/UiPainter.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>

#include "platform/desktop/GlShaders.h"
#include "platform/desktop/Shaders.h"

namespace gf::desktop {

namespace {

// A triangle drawn in flat colour: all three corners at the font texture's white pixel.
bool Flat(const ImDrawList& list, const ImDrawCmd& cmd, unsigned first, ImVec2 white) {
  // The indices count from the command's VtxOffset, not from the start of the list's vertices. One
  // corner off the white pixel is enough to need the texture.
  for (unsigned k = 0; k < 3; ++k) {
    const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(first + k)])];
    if (v.uv.x != white.x || v.uv.y != white.y) return false;
  }
  return true;
}

// A clip edge a hair off a pixel's edge is on it: a mask's clip rectangles are whole pixels,
// which the division by the framebuffer's scale and the multiplication back can leave a
// rounding short of one.
float OnPixel(float edge) {
  // 99.9995 becomes 100, which the cast to int for the scissor would otherwise cut to 99; 99.9 is
  // too far off and stays.
  const float pixel = std::round(edge);
  return std::abs(edge - pixel) < 1e-3f ? pixel : edge;
}

}  // namespace

UiPainter::~UiPainter() {
  for (GLuint p : {textured_, flat_})
    if (p) glDeleteProgram(p);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  const GLuint buffers[] = {vertices_, indices_};
  glDeleteBuffers(2, buffers);
}

bool UiPainter::Init(ProgramCache& programs, std::string* error) {
  textured_ = CachedProgram(programs, glsl::kUiVertex, glsl::kUiTexturedFragment, error);
  // Tried only after the first program succeeded, so a zero flat_ stands for the failure of
  // either.
  if (textured_) flat_ = CachedProgram(programs, glsl::kUiVertex, glsl::kUiFlatFragment, error);
  if (!flat_) return false;
  texturedProjection_ = glGetUniformLocation(textured_, "uProjection");
  flatProjection_ = glGetUniformLocation(flat_, "uProjection");
  glUseProgram(textured_);
  // The sampler's unit is stored in the program, so setting it once is enough; it matches the
  // GL_TEXTURE0 that SetUpState makes active.
  glUniform1i(glGetUniformLocation(textured_, "uTexture"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  // Bound before the index buffer and the attributes, because the vertex array records both.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        at(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Normalized, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        at(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

void UiPainter::SetUpState(const ImDrawData& data, int framebufferWidth, int framebufferHeight) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up: 0.5 painted over 0.5 leaves 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_PRIMITIVE_RESTART);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  // Interface points to clip space, y down.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column by column, as OpenGL reads it. For a 1280 x 720 display at the origin, x from 0 to 1280
  // maps to -1 to 1 and y from 0 to 720 maps to 1 to -1.
  const float projection[16] = {
      2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
      (t + b) / (b - t), 0, 1};
  // Uniforms belong to a program, so both need the matrix.
  for (auto [program, location] :
       {std::pair{textured_, texturedProjection_}, std::pair{flat_, flatProjection_}}) {
    glUseProgram(program);
    glUniformMatrix4fv(location, 1, GL_FALSE, projection);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not record this binding, and the glBufferData calls in Paint upload to
  // whatever is bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
}

int UiPainter::Paint(const ImDrawData& data, bool flatProgram) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (width <= 0 || height <= 0) return 0;
  SetUpState(data, width, height);
  const ImTextureID fontTexture = ImGui::GetIO().Fonts->TexID;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  int calls = 0;
  GLuint program = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
          SetUpState(data, width, height);
        else
          cmd.UserCallback(&list, &cmd);
        // A callback or SetUpState may have switched programs; forgetting the last one makes the
        // next draw call glUseProgram again.
        program = 0;
        continue;
      }
      const ImVec2 scale = data.FramebufferScale;
      const float x0 = OnPixel((cmd.ClipRect.x - data.DisplayPos.x) * scale.x);
      const float y0 = OnPixel((cmd.ClipRect.y - data.DisplayPos.y) * scale.y);
      const float x1 = OnPixel((cmd.ClipRect.z - data.DisplayPos.x) * scale.x);
      const float y1 = OnPixel((cmd.ClipRect.w - data.DisplayPos.y) * scale.y);
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // OpenGL counts scissor rows from the bottom, so the lower clip edge gives the origin: in a
      // height of 720, a clip from 100 to 300 starts at 420 and is 200 high.
      glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1),
                static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)));
      // Runs of flat and of textured triangles, in the order they were laid.
      const bool fontOnly = cmd.TextureId == fontTexture;
      unsigned start = cmd.IdxOffset;
      const unsigned end = cmd.IdxOffset + cmd.ElemCount;
      while (start < end) {
        // The white pixel's place means something only in the font texture, so a command on
        // another texture is drawn whole with the textured program.
        const bool split = fontOnly && flatProgram;
        const bool flat = split && Flat(list, cmd, start, white);
        // Grows the run while the triangles stay of one kind: flat, flat, letter, flat makes three
        // calls of 6, 3 and 3 indices. Without the split, stop is already at end and the loop does
        // not run.
        unsigned stop = split ? start + 3 : end;
        while (stop < end && Flat(list, cmd, stop, white) == flat) stop += 3;
        const GLuint wanted = flat ? flat_ : textured_;
        if (wanted != program) glUseProgram(program = wanted);
        // The offset into the indices is in bytes, while VtxOffset is added to each index by
        // OpenGL, so small indices can reach vertices far into the list.
        glDrawElementsBaseVertex(
            GL_TRIANGLES, static_cast<GLsizei>(stop - start), kIndexType,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(ImDrawIdx)),
            static_cast<GLint>(cmd.VtxOffset));
        ++calls;
        start = stop;
      }
    }
  }
  // Callbacks can leave the stencil test on or colour writes masked, which would carry over into
  // whatever is drawn next.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  return calls;
}

}  // namespace gf::desktop
