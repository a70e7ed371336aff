// The warning before a loss: while a cube in play has come most of the way to the red line, the
// screen's side edges pulse red and a warning ticks. It only shows and sounds: it reads where the
// cubes are, never changes them, and counts real time, so the game runs exactly as without it.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace gf {
class AudioSource;
class UiImage;
}  // namespace gf

class DangerWarning : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* cubes = nullptr;  // the container the cubes in play hang under
  // Shown and pulsed while in danger, each as bright as its weight says (layered into a glow).
  struct Edge {
    gf::UiImage* image;
    float weight;
  };
  std::vector<Edge> edges;
  gf::AudioSource* tickSource = nullptr;  // its own source: the effects' one would cut a hit off
  std::string tickClip;
  float startZ = 0;    // where rows come in
  float lineZ = 0;     // where a cube ends the game
  float share = 0.7f;  // of the way from `startZ` to `lineZ` at which the warning starts
  float tickSeconds = 0.6f;
  // Whether the pulse holds still (the player asked for less motion); read each frame.
  bool (*steady)() = nullptr;

  bool inDanger() const { return inDanger_; }

  void Update() override;

 private:
  bool CubeNearTheLine() const;
  void ShowEdges(bool on, float time);

  bool inDanger_ = false;
  float sinceTick_ = 0;
  float pulseTime_ = 0;
};
