// The sky: a far backdrop that only turns about the vertical, drawn first, under everything.
// Its costly part (the colour gradient, two layers of nebula and the planet's halo) is painted
// once into a cube map. That holds only soft shapes, a texel of it spanning several pixels, so
// it is read at the corners of a grid of small cells over the frame and blended across each
// cell: a software renderer pays for a texture read per pixel what it pays for the rest of the
// sky. The stars, which twinkle, are points worked out once on the processor; the planet's disc
// and ring are drawn on a quad around them only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/StarField.h"

namespace gf::look {
struct FrameView;
}

namespace gf::desktop {

class DriverCache;
class ProgramCache;
using look::FrameView;

class Sky {
 public:
  Sky() = default;
  ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  // Builds the sky's programs; false with the driver's reason.
  bool Init(ProgramCache& programs, std::string* error);
  // The first time: the backdrop, taken from the cache or painted (and kept there), and the
  // stars. Leaves the window's framebuffer bound.
  void Prepare(DriverCache& cache);
  // Lays the grid out over a frame of this size.
  void Resize(int width, int height);
  // The backdrop, then the stars added onto it, then the planet laid over both, into the bound
  // target with the depth test off (the backdrop alone without `detail`); returns the draw calls.
  int Draw(const FrameView& view, const glm::mat4& viewProj, bool detail = true);

 private:
  void PaintBackdrop(DriverCache& cache, uint64_t key);
  void LayOutStars();

  unsigned grid_ = 0, bake_ = 0, star_ = 0, planet_ = 0;  // programs
  unsigned cube_ = 0;  // the painted backdrop; 0 until the first frame makes it
  unsigned emptyVao_ = 0;
  unsigned starVao_ = 0, starBuffer_ = 0;
  std::vector<StarRegion> starRegions_;
  std::vector<int> starFirsts_;  // this frame's runs of stars in view
  std::vector<int> starCounts_;
  unsigned gridVao_ = 0, gridIndices_ = 0;  // the grid, made for the frame's size
  int gridIndexCount_ = 0;
  int columns_ = 0;
  int width_ = 1, height_ = 1;
};

}  // namespace gf::desktop
