// Texts measured as the window draws them, without a window: for checks that every label fits
// its box and stays readable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace gf {
class Scene;
}

namespace gf::desktop {

class TextMeasure {
 public:
  // With the fonts the window would build for the scene's letters at `windowSize`.
  TextMeasure(const Scene& scene, glm::vec2 windowSize);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  struct Fit {
    float size = 0;     // the size the text is drawn at, in window pixels
    bool fits = false;  // false: it spills over its box even at the smallest size tried
    float height = 0;   // of its lines together as drawn, centred on the box, in window pixels
  };
  // `text` of `size` window pixels fitted into a label's box of `box` window pixels.
  Fit FitLabel(const std::string& text, float size, glm::vec2 box) const;
  // Takes in the scene's new letters as the window does before each frame: whether the fonts
  // were rebuilt.
  bool Refresh(const Scene& scene, glm::vec2 windowSize);
  // Whether the fonts hold a letter of their own for the code point.
  bool HasLetter(uint32_t codePoint) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gf::desktop
