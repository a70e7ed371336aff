// The OpenGL 3.3 renderer of a FrameView: the sky, every solid of one mesh in one instanced
// call, ribbons, glows and world text in one call each. Draws into its own framebuffer, or on a
// software renderer straight into the window's buffer; the interface is drawn over it there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/StartParts.h"

namespace gf::look {
struct FrameView;
}

namespace gf::desktop {

using look::FrameView;
class ProgramCache;

// One glyph of a laid-out line: a box with y up from the bottom of the line, and its place in
// the font texture.
struct GlyphQuad {
  glm::vec2 min{0}, max{0};
  glm::vec2 uvTopLeft{0}, uvBottomRight{0};
};

// Where world text gets its letters from (the interface's font).
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Lays out one line of `height`, appending to `out`; returns its width.
  virtual float Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const = 0;
  // The GL texture the quads refer to (its alpha holds the letters); 0 before there is one.
  virtual unsigned texture() const = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders (or takes them from the cache file, when one is named and the driver
  // can) and uploads the meshes; false with a reason when the GL is unfit.
  bool Init(const std::string& cacheFile, std::string* error);
  // Writes the cache file if shaders were compiled or the backdrop painted since: once the first
  // frame is shown, so that the disk does not hold it up, and when the window closes, for those
  // made on the way.
  void KeepCache();
  // Once the first frame is shown: builds the programs it did not draw with (the dissolve's is
  // first needed when a boss comes, in the middle of play), from the cache where it holds them,
  // so that no later frame waits for one and the next start finds them all there.
  void MakeRemainingPrograms();
  // Whether the first frames come in a part at a time (StartParts.h): when no program came from
  // the cache file (a first start), and always on a software renderer.
  bool startsInParts() const;
  // Where other programs drawn in this window are kept with the renderer's, after `Init`.
  ProgramCache& programs();
  // Sizes the framebuffers to the window's drawable pixels.
  void Resize(int width, int height);
  // Draws the 3D scene at this share of the window's pixels (at most 1), scaled up to the window,
  // the interface over it at the window's own: a phone's screen has more pixels than its GPU
  // fills in a frame. Takes effect at the next `Resize`.
  void SetSceneScale(float scale);

  // Draws the 3D scene, leaving the result bound for the interface to be drawn on top; only
  // the parts asked for while the first frames come in.
  void DrawScene(const FrameView& view, const GlyphSource* glyphs, const StartParts& parts = {});
  // Copies the finished frame to the window, where it was not drawn there already.
  void Present(int windowWidth, int windowHeight);
  // The finished frame, top row first, RGBA. The window's buffer is not kept once the frame is
  // shown: read it after drawing the frame and before showing it.
  bool ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) const;

  // Whether a software renderer draws, known after `Init`: it pays for every pixel.
  bool software() const;

  // Draw calls of the last frame, the interface's included once it reports them.
  int drawCalls() const { return drawCalls_; }
  void CountDrawCalls(int n) { drawCalls_ += n; }

 private:
  struct Gpu;
  void DrawSolids(const FrameView& view, const glm::mat4& viewProj, bool translucent);
  // The solids' program `index` (see SolidBatches.h), made on first use; 0 if it cannot be.
  unsigned SolidProgram(int index);
  void DrawRibbons(const FrameView& view, const glm::mat4& viewProj);
  void DrawSprites(const FrameView& view, const glm::mat4& viewProj);
  void DrawTexts(const FrameView& view, const glm::mat4& viewProj, const GlyphSource* glyphs);
  void ResolveScene();
  void CopyPicture(unsigned texture, bool exact);

  std::unique_ptr<Gpu> gpu_;
  int width_ = 0, height_ = 0;            // the window's drawable pixels
  int sceneWidth_ = 0, sceneHeight_ = 0;  // the scene's, fewer when scaled
  float sceneScale_ = 1;
  int drawCalls_ = 0;
  bool startsInParts_ = true;
  std::vector<float> scratch_;
  std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace gf::desktop
