// What the scene looks like, as plain data on components. The window front end draws these;
// headless runs only keep them. Colours are linear RGBA in [0, 1].
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {

// At or below this opacity nothing of a solid, a line, a face or a word shows: a front end draws
// nothing for it, and a control so faded takes no taps.
inline constexpr float kInvisibleAlpha = 0.003f;

// A material that many renderers may share through a std::shared_ptr: a change shows on all.
// Float and int properties are kept apart; reading an unset one gives 0.
class Material {
 public:
  Material() = default;
  explicit Material(std::string materialName, glm::vec4 baseColor = glm::vec4(1))
      : name(std::move(materialName)), color(baseColor) {}

  std::string name;
  glm::vec4 color{1};  // the base colour

  // Named shader-style properties, such as "_Rotation".
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  // Whether a float or int property of that name was set.
  bool HasProperty(std::string_view property) const;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
};

// The procedural meshes the front end knows how to build.
enum class MeshKind { Cube, Sphere, Cylinder, Quad, Custom };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshKind kind, std::shared_ptr<Material> shared = nullptr)
      : mesh(kind), material(std::move(shared)) {}

  MeshKind mesh = MeshKind::Cube;
  std::string shape;                   // the front end's name for the shape when mesh is Custom
  std::shared_ptr<Material> material;  // may be shared with other renderers
  bool visible = true;

  // This renderer's own material, copied from the shared one on first use (or created), so a
  // change to one object's look does not repaint every object sharing the material.
  Material& OwnMaterial();
};

// A polyline through `positions`, in world space.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> positions;
  float width = 0.05f;
  glm::vec4 color{1};
  bool enabled = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows (with points at the origin) or shrinks the line; a negative count empties it.
  void SetPositionCount(int count);
  // Moves one point; an index outside the line is refused with a warning.
  void SetPosition(int index, glm::vec3 position);
  // One point; the origin for an index outside the line.
  glm::vec3 GetPosition(int index) const;
};

// A fading trail behind a moving object; the front end keeps the trail's points.
class TrailRenderer : public Component {
 public:
  float time = 0.3f;  // seconds a point of the trail lives
  float width = 0.1f;
  glm::vec4 color{1};
  bool emitting = true;

  // Drops the points laid so far (a pooled object jumping to its new place must not leave a
  // streak); the front end watches the count to notice.
  void Clear() { ++clearCount_; }
  uint32_t clearCount() const { return clearCount_; }

 private:
  uint32_t clearCount_ = 0;
};

// Text placed in the world, facing the camera.
class TextMesh : public Component {
 public:
  std::string text;  // UTF-8
  float size = 1;    // world height of a line
  glm::vec4 color{1};
  int number = 0;  // the count the text shows, where it shows one: a front end may colour by it

  // Shows a count, as text and as the number.
  void ShowNumber(int count);
  // Shows nothing.
  void Clear();
};

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  glm::vec4 color{1};
  float intensity = 1;
  float range = 10;      // point and spot lights, world units
  float spotAngle = 30;  // spot lights, full cone angle in degrees
};

// A burst of particles from the object's position; the front end animates the particles.
class ParticleEffect : public Component {
 public:
  int count = 20;
  glm::vec4 color{1};
  float speed = 3;        // world units per second
  float lifetime = 0.6f;  // seconds of game time a particle lives
  float size = 0.15f;

  // Emits a new burst; the front end watches the count to notice.
  void Play();
  // Ends the burst at once.
  void Stop() { playing_ = false; }
  // Whether particles of the last burst are still alive (never while the object is inactive).
  bool isPlaying() const;
  uint32_t playCount() const { return playCount_; }

 private:
  bool playing_ = false;
  double endsAt_ = 0;  // game time
  uint32_t playCount_ = 0;
};

class CameraComponent : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  glm::vec4 backgroundColor{0, 0, 0, 1};
  bool rendering = true;  // the camera the front end draws the scene through
};

// Named boolean parameters that drive an object's animation in the front end.
class Animator : public Component {
 public:
  void SetBool(std::string_view parameter, bool value);
  // False for a parameter never set.
  bool GetBool(std::string_view parameter) const;

 private:
  std::map<std::string, bool, std::less<>> bools_;
};

// The scene's sky, on one object (`Scene::Instance<Sky>("Sky")`); the game turns it through the
// material's "_Rotation" property, in degrees.
class Sky : public Component {
 public:
  static constexpr std::string_view kRotation = "_Rotation";

  Sky();
  std::shared_ptr<Material> material;
};

}  // namespace gf
