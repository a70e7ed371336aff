// The interface's letters: one font atlas for the window's size holding Latin-1 and only the other
// letters the scene shows (all of Hangul at this size would not fit), rebuilt when new letters
// appear or the window's size calls for sharper or smaller ones. World text borrows it.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/Renderer.h"

namespace gf {
class Scene;
}

namespace gf::desktop {

// Every code point of a UTF-8 text; malformed bytes are skipped.
std::vector<uint32_t> CodePoints(std::string_view utf8);

class FontAtlas {
 public:
  // Builds the atlas for a window of this size (in points) with the letters the scene shows now;
  // the drawing backend makes its texture when it starts.
  void Start(const Scene& scene, glm::vec2 windowSize);
  // Once a frame, before the interface frame begins: rebuilds the atlas and its texture when the
  // scene shows new letters or the window's size has moved far from the one it was built for.
  void Refresh(const Scene& scene, glm::vec2 windowSize);
  // The atlas's part of `Refresh`, without the texture: whether it was rebuilt.
  bool Update(const Scene& scene, glm::vec2 windowSize);
  // Whether the atlas holds a letter of its own for the code point.
  bool Has(uint32_t codePoint) const;
  // A line of text laid out at `height`, as world text wants it.
  float Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const;
  unsigned texture() const;

 private:
  bool ScanTexts(const Scene& scene);
  void Build(float pixelSize);

  std::set<uint32_t> codePoints_;
  std::vector<uint16_t> glyphRanges_;
  float pixels_ = 0;
};

}  // namespace gf::desktop
