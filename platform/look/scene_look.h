// What the scene looks like this frame, read off its components into flat lists a renderer
// draws in a fixed number of batches, dressed as the game's look book says. Also keeps what only
// the front end animates: trails, particle bursts, the warp, the ship's flight. Plain data and
// maths, no GL: every front end gathers its frames with it.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/look/book.h"
#include "platform/look/shapes.h"

namespace gf {
class Scene;
class GameObject;
class MeshRenderer;
class LineRenderer;
class TextMesh;
}  // namespace gf

namespace gf::look {

struct SolidInstance {
  glm::mat4 model{1};
  glm::vec4 color{1};
  glm::vec4 params{0};  // hit flash, dissolve, emission, style
};

// A soft glowing disc facing the camera. Colours here and below are premultiplied: alpha is
// how much the thing hides what is behind it, 0 adds light only.
struct Sprite {
  glm::vec3 position{0};
  float size = 1;
  glm::vec4 color{1};
};

enum class RibbonKind : int { Line = 0, Trail = 1, Streak = 2 };

// One corner of a camera-facing strip; three make a triangle.
struct RibbonVertex {
  glm::vec3 position{0};
  glm::vec4 color{1};
  glm::vec3 uvKind{0};  // distance along the strip, -1..1 across it, the RibbonKind
};

struct WorldText {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};  // the label's turn: its x reads left to right, its y up
  float height = 1;
  float maxWidth = 0;  // shrinks a long text to this width; 0 lets it run
  glm::vec4 color{1};
  std::string text;
  // The box of the solid the label is on (its centre and half extents along the world's axes);
  // a zero size for none. The label is seen where that solid's face would be, and no more.
  glm::vec3 boxCentre{0};
  glm::vec3 boxHalf{0};
};

struct CameraView {
  glm::vec3 position{0, 3, 12};
  glm::quat rotation{0, 0, 1, 0};  // turned to look along -z
  float fieldOfView = 60;          // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  glm::vec4 background{0, 0, 0, 1};

  glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  // World to view space, left-handed: +x is the camera's right, +z where it looks.
  glm::mat4 View() const;
  glm::mat4 Projection(float aspect) const;
};

struct FrameView {
  CameraView camera;
  glm::vec3 lightDirection{0.3f, -1, -0.5f};  // where the light travels, unit length
  glm::vec3 lightColor{1};
  float skyRotation = 0;  // degrees about the vertical
  float time = 0;         // front-end seconds, for shimmer and pulses
  float warp = 0;         // 0..1: how far the warp effect has come in
  // From the picture's top, as a fraction of its height: nothing of the world but the sky is
  // drawn below this line (the controls' strip in play); 1 draws the world to the bottom.
  float worldBottom = 1;
  std::array<std::vector<SolidInstance>, kPrimCount> opaque;
  std::array<std::vector<SolidInstance>, kPrimCount> translucent;
  std::vector<Sprite> sprites;
  std::vector<RibbonVertex> ribbons;
  std::vector<WorldText> texts;

  void Clear();
};

class SceneLook {
 public:
  // The book must outlive the look.
  explicit SceneLook(const LookBook& book);
  // Reads the scene into `view`. `realSeconds` drives the front end's own animations; trails
  // and bursts follow game time, so they hold while the game is paused.
  void Gather(const Scene& scene, double realSeconds, FrameView* view);

  // What the gather keeps between frames, for tests.
  size_t trailCount() const { return trails_.size(); }
  size_t particleCount() const { return particles_.size(); }

 private:
  struct TrailPoint {
    glm::vec3 position;
    double time;
  };
  struct Trail {
    std::vector<TrailPoint> points;
    uint32_t clearCount = 0;
    uint64_t seen = 0;
  };
  struct Particle {
    glm::vec3 position, velocity;
    glm::vec4 color;
    float size, age, life;
    uint32_t owner;
  };
  struct Burst {
    uint32_t playCount = 0;
    uint64_t seen = 0;
  };

  void ReadCamera(const Scene& scene, FrameView* view) const;
  void ReadLight(const Scene& scene, FrameView* view) const;
  void AddObject(const GameObject& object, FrameView* view);
  void AddRenderer(const GameObject& object, const MeshRenderer& renderer, FrameView* view);
  void AddText(const GameObject& object, const TextMesh& text, FrameView* view) const;
  glm::vec4 ShownColor(const GameObject& object, const MeshRenderer& renderer) const;
  glm::vec4 Params(const MeshRenderer& renderer, float emission, Style style) const;
  bool IsAimLine(const GameObject& object) const;
  // The floor's inner edges, where the aim lines end: across between the side walls, along
  // from the far wall to the red line.
  struct FieldBounds {
    bool known = false;
    float xMin = 0, xMax = 0, zFar = 0, zLine = 0;
  };
  FieldBounds AddField(const Scene& scene, FrameView* view) const;
  glm::vec4 DeadCubeColour(glm::vec3 at, glm::vec4 otherwise) const;
  void AddAimLine(const LineRenderer& line, const FieldBounds& field, FrameView* view);
  void AddShape(const Shape& shape, const glm::mat4& world, glm::vec4 base, glm::vec4 params,
                FrameView* view) const;
  void AddShip(const GameObject& object, FrameView* view);
  void AddTrail(const GameObject& object, float time, float width, glm::vec4 color,
                uint32_t clearCount, bool emitting, FrameView* view);
  void AddParticles(const GameObject& object, FrameView* view);
  void AddLine(const std::vector<glm::vec3>& points, float width, glm::vec4 color,
               FrameView* view) const;
  void AddWarp(FrameView* view);
  void AdvanceParticles(const Scene& scene, float dt, FrameView* view);
  void ForgetUnseen();

  float Random01();

  uint64_t frame_ = 0;
  double realTime_ = 0;
  double gameTime_ = 0;
  bool haveGameTime_ = false;
  float warp_ = 0;
  bool warpActive_ = false;
  std::vector<const LineRenderer*> aimLines_;  // drawn once the field is known
  std::vector<glm::vec3> shownLine_;           // an aim line's part on the field, being laid
  float nearestCubeZ_ = 0;  // z of the cube nearest the turret this frame (cubes come in along +z)
  bool anyCube_ = false;
  // Where each cube stood and how it looked, this frame and the one before: a burst that has no
  // colour of its own takes that of the cube that just died where it goes off.
  struct CubeSeen {
    glm::vec3 position;
    glm::vec4 color;
  };
  std::vector<CubeSeen> cubesSeen_, cubesSeenBefore_;
  float shipAway_ = 0;  // 0 hovering at home, 1 gone
  bool shipHome_ = true;
  uint32_t random_ = 0x9e3779b9u;
  std::unordered_map<uint32_t, Trail> trails_;
  std::unordered_map<uint32_t, Burst> bursts_;
  std::vector<Particle> particles_;
  std::set<std::string> warnedShapes_;
  const Scene* scene_ = nullptr;
  const LookBook& book_;
};

}  // namespace gf::look
