// Paints the interface's draw lists with OpenGL 3.3. Most of the interface is flat colour (the
// panels, buttons, overlays and their soft edges) and only letters need the font texture, so
// the triangles that only point at the texture's white pixel are drawn by a shader that does
// not read it: a software renderer pays for every texture read of every pixel.
#pragma once

#include <string>

struct ImDrawData;

namespace gf::desktop {

class ProgramCache;

class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Builds the programs, from `programs` where it holds them; false with a reason when the GL is
  // unfit.
  bool Init(ProgramCache& programs, std::string* error);
  // Draws the lists into the bound framebuffer in their order; returns the draw calls. Without
  // `flatProgram` the flat triangles are drawn with the lettered ones' program too (the same
  // picture, one program fewer to compile).
  int Paint(const ImDrawData& data, bool flatProgram = true);

 private:
  void SetUpState(const ImDrawData& data, int framebufferWidth, int framebufferHeight);

  unsigned textured_ = 0, flat_ = 0;  // programs
  unsigned vao_ = 0, vertices_ = 0, indices_ = 0;
  int texturedProjection_ = -1, flatProjection_ = -1;
};

}  // namespace gf::desktop
