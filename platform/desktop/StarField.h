// The sky's stars. A grid of cells surrounds the sky's sphere; a cell whose hash passes a
// threshold holds a star at its centre, seen where the sphere passes close to that centre.
// Plain data: worked out once on the processor and drawn as points, so no pixel of the sky
// pays for looking for stars.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace gf::desktop {

inline constexpr float kStarCellsPerRadius = 160;  // the sphere's radius, in cells
inline constexpr float kStarReach = 0.45f;       // how far a star shines from its centre, in cells
inline constexpr float kStarThreshold = 0.975f;  // a cell holds a star when its hash is above

// The cell's hash, in [0, 1): the same sum the sky's shaders have always used.
float StarHash(glm::vec3 cell);

struct Star {
  glm::vec3 centre{0};  // in cells, from the sphere's centre
  float hash = 0;       // the cell's hash: brightness, colour and twinkle follow from it
};

// Every star the sphere passes within reach of, in a fixed order.
std::vector<Star> BuildStarField();

// A patch of the sky holding a run of stars: the cone around their directions.
struct StarRegion {
  glm::vec3 axis{0, 0, 1};  // unit length
  float reach = 0;          // the cone's half angle, in radians, the stars' own size included
  int first = 0, count = 0;
};

// The stars sorted into patches of the sky, so that a frame draws only those its view reaches.
struct StarSky {
  std::vector<Star> stars;  // patch by patch
  std::vector<StarRegion> regions;
};

StarSky BuildStarSky();

// The runs of stars (first and count) in the patches that reach into a cone of view, joined
// where they follow one another.
void StarsInView(const std::vector<StarRegion>& regions, glm::vec3 viewAxis, float viewReach,
                 std::vector<int>* firsts, std::vector<int>* counts);

}  // namespace gf::desktop
