#include "platform/look/scene_look.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace gf::look {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinLineWidth = 0.14f;  // thinner aim lines vanish in the play view
// A cube's number: its line height and its widest, as parts of the cube's size.
constexpr float kLabelHeight = 0.9f;
constexpr float kLabelWidth = 0.7f;
constexpr float kLabelClearance = 0.02f;  // between a number and its cube's nearest corner
constexpr float kBurstPickup = 0.8f;    // how near a burst must go off to a cube to take its colour
constexpr float kWarningRows = 1.0f;    // how near a cube brings the red line to pulse
constexpr float kWarningPulse = 12.0f;  // radians a second: about two pulses a second
constexpr double kTrailJump = 3.0;      // a jump this long in one frame is a respawn, not a flight
constexpr float kShipLeaveSeconds = 1.8f;
constexpr float kShipReturnSeconds = 1.4f;
constexpr int kWarpStreaks = 140;
constexpr float kShipScale = 2.2f;  // the hangar view is wide: a life-size ship would look lost

bool IsWhite(glm::vec4 c) {
  return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f;
}

// Relative luminance of a colour in sRGB, 0 black to 1 white.
float Luminance(glm::vec3 c) {
  auto linear = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Contrast(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A label's colour on `face`: the one asked for while it reads there as body text should,
// otherwise white or dark ink, whichever stands further apart (pale late-game cubes take dark
// numbers). The renderer rims a label in the opposite of its fill.
glm::vec4 ReadableOn(glm::vec4 face, glm::vec4 asked) {
  constexpr float kLeastContrast = 4.5f;
  constexpr glm::vec3 kInk{0.03f, 0.03f, 0.08f};
  if (Contrast(glm::vec3(asked), glm::vec3(face)) >= kLeastContrast) return asked;
  const bool ink = Contrast(kInk, glm::vec3(face)) > Contrast(glm::vec3(1), glm::vec3(face));
  return {ink ? kInk : glm::vec3(1), asked.a};
}

glm::vec4 Premultiplied(glm::vec4 c, float coverage) {
  return {glm::vec3(c) * c.a, c.a * coverage};
}

float MaxScale(const GameObject& o) {
  const glm::mat4 m = o.localToWorld();
  return std::max(
      {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// The object whose tag says what a piece is: itself, or the nearest tagged parent (a cube's
// mesh and label are untagged children of the tagged cube).
const GameObject& Body(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->tag.empty()) return *p;
  return o;
}

int NumberShown(const GameObject& o) {
  const TextMesh* text = o.GetComponentInChildren<TextMesh>();
  return text ? std::max(1, text->number) : 1;
}

const MeshRenderer* RendererOf(const GameObject& o) {
  const MeshRenderer* r = o.GetComponent<MeshRenderer>();
  return r && r->visible ? r : nullptr;
}

Prim PrimOf(MeshKind kind) {
  switch (kind) {
    case MeshKind::Sphere:
      return Prim::Sphere;
    case MeshKind::Cylinder:
      return Prim::Cylinder;
    case MeshKind::Quad:
      return Prim::Quad;
    default:
      return Prim::Cube;
  }
}

void PushSolid(Prim prim, const glm::mat4& model, glm::vec4 color, glm::vec4 params,
               FrameView* view) {
  if (color.a <= kInvisibleAlpha) return;
  auto& batch = color.a < 0.99f ? view->translucent : view->opaque;
  batch[static_cast<int>(prim)].push_back({model, color, params});
}

// A quad strip from a to b facing the camera, `halfWidth` each side.
void PushSegment(glm::vec3 a, glm::vec3 b, float halfWidthA, float halfWidthB, glm::vec4 colorA,
                 glm::vec4 colorB, float uA, float uB, RibbonKind kind, glm::vec3 eye,
                 FrameView* view) {
  const glm::vec3 along = b - a;
  const glm::vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
  const float len = glm::length(side);
  if (len < 1e-6f) return;
  const glm::vec3 s = side / len;
  const float k = static_cast<float>(kind);
  const RibbonVertex v0{a - s * halfWidthA, colorA, {uA, -1, k}};
  const RibbonVertex v1{a + s * halfWidthA, colorA, {uA, 1, k}};
  const RibbonVertex v2{b + s * halfWidthB, colorB, {uB, 1, k}};
  const RibbonVertex v3{b - s * halfWidthB, colorB, {uB, -1, k}};
  view->ribbons.insert(view->ribbons.end(), {v0, v1, v2, v0, v2, v3});
}

// A block squashed by `amount` (0 none, 1 a hit's full squash): wider and lower, its base kept on
// the floor.
glm::mat4 Squashed(const glm::mat4& world, float amount) {
  if (amount <= 0) return world;
  constexpr float kWider = 0.14f, kLower = 0.2f;
  const float lower = kLower * amount, wider = 1 + kWider * amount;
  return world * glm::translate(glm::mat4(1), {0, -0.5f * lower, 0}) *
         glm::scale(glm::mat4(1), {wider, 1 - lower, wider});
}

// The cube that ended the game: a red glow around it and a halo, seen through the game-over panel.
void AddLossMark(const glm::mat4& world, FrameView* view) {
  constexpr glm::vec4 kMarkRed{1.0f, 0.15f, 0.2f, 0.7f};
  PushSolid(Prim::Cube, world * glm::scale(glm::mat4(1), glm::vec3(1.3f)), kMarkRed,
            {0, 0, 3, static_cast<float>(Style::Glow)}, view);
  const float size = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                               glm::length(glm::vec3(world[2]))});
  view->sprites.push_back(
      {glm::vec3(world[3]), 4.5f * size, Premultiplied({1, 0.2f, 0.25f, 1}, 0)});
}

// Halos along the object's longest local axis (a beam's length), centred on it.
void AddGlowSprites(const GameObject& o, const Glow& glow, glm::vec4 color, FrameView* view) {
  if (glow.halos <= 0) return;
  const glm::mat4 m = o.localToWorld();
  glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  int longest = 0;
  for (int i = 1; i < 3; ++i)
    if (glm::length(axes[i]) > glm::length(axes[longest])) longest = i;
  float width = 1e9f;
  for (int i = 0; i < 3; ++i)
    if (i != longest) width = std::min(width, glm::length(axes[i]));
  const glm::vec3 centre(m[3]);
  const glm::vec4 halo = Premultiplied(glm::vec4(glm::vec3(color), 0.55f), 0);
  for (int i = 0; i < glow.halos; ++i) {
    const float t =
        glow.halos == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(glow.halos - 1) - 0.5f;
    view->sprites.push_back({centre + axes[longest] * t, glow.haloScale * width, halo});
  }
}

}  // namespace

glm::mat4 CameraView::View() const {
  return glm::lookAtLH(position, position + forward(), up());
}

glm::mat4 CameraView::Projection(float aspect) const {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 0.01f),
                               std::max(nearClip, 0.01f), std::max(farClip, nearClip + 1.0f));
}

void FrameView::Clear() {
  for (auto& b : opaque) b.clear();
  for (auto& b : translucent) b.clear();
  sprites.clear();
  ribbons.clear();
  texts.clear();
}

SceneLook::SceneLook(const LookBook& book) : book_(book) {}

// The colour a renderer shows: the material's, or where the game leaves that white, the colour
// its kind has for the number it shows.
glm::vec4 SceneLook::ShownColor(const GameObject& o, const MeshRenderer& r) const {
  const glm::vec4 base = r.material ? r.material->color : glm::vec4(1);
  const GameObject& body = Body(o);
  const KindLook* kind = book_.Kind(body.tag);
  // A colour-safe colour stands for the kind whatever the game painted it: a skin's tint on a
  // critical ball would otherwise bring back the pair that reads alike.
  if (kind && kind->safePalette && CurrentComfort().colourSafe)
    return glm::vec4(glm::vec3(kind->safePalette(NumberShown(body))), base.a);
  if (!IsWhite(base)) return base;
  if (kind && kind->palette) return glm::vec4(glm::vec3(kind->palette(NumberShown(body))), base.a);
  return base;
}

glm::vec4 SceneLook::Params(const MeshRenderer& r, float emission, Style style) const {
  const MaterialNames& names = book_.materials;
  const float flash = r.material ? r.material->GetFloat(names.hitFlash) : 0.0f;
  // The game drives the property as how far the solid has materialised: 1 whole, 0 gone.
  const bool dissolving = r.material && r.material->HasProperty(names.dissolve);
  const float dissolve = dissolving ? 1.0f - r.material->GetFloat(names.dissolve) : 0.0f;
  return {std::clamp(flash, 0.0f, 1.0f), std::clamp(dissolve, 0.0f, 1.0f), emission,
          static_cast<float>(style)};
}

bool SceneLook::IsAimLine(const GameObject& o) const {
  for (const std::string& name : book_.scene.aimLines)
    if (o.name == name) return true;
  return false;
}

float SceneLook::Random01() {
  random_ = random_ * 1664525u + 1013904223u;
  return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

void SceneLook::Gather(const Scene& scene, double realSeconds, FrameView* view) {
  ++frame_;
  scene_ = &scene;
  const float realDt = static_cast<float>(std::clamp(realSeconds, 0.0, 0.25));
  realTime_ += realDt;
  const double gameNow = scene.clock().gameTime;
  const float gameDt =
      haveGameTime_ ? static_cast<float>(std::max(0.0, gameNow - gameTime_)) : 0.0f;
  gameTime_ = gameNow;
  haveGameTime_ = true;

  view->Clear();
  view->time = static_cast<float>(realTime_);
  ReadCamera(scene, view);
  ReadLight(scene, view);
  if (const Sky* sky = scene.FindComponent<Sky>())
    view->skyRotation = sky->material ? sky->material->GetFloat(Sky::kRotation) : 0.0f;

  warpActive_ = false;
  anyCube_ = false;
  aimLines_.clear();
  cubesSeenBefore_.swap(cubesSeen_);
  cubesSeen_.clear();
  shipHome_ = true;
  scene.ForEachObject([&](const GameObject& o) {
    if (o.activeInHierarchy() && !o.destroyed()) AddObject(o, view);
  });
  const FieldBounds field = AddField(scene, view);
  for (const LineRenderer* line : aimLines_) AddAimLine(*line, field, view);
  const float shipStep = shipHome_ ? -realDt / kShipReturnSeconds : realDt / kShipLeaveSeconds;
  shipAway_ = std::clamp(shipAway_ + shipStep, 0.0f, 1.0f);
  warp_ = std::clamp(warp_ + (warpActive_ ? realDt * 2 : -realDt * 3), 0.0f, 1.0f);
  if (warp_ > 0) AddWarp(view);
  // Bursts are read on every object, shown or not: a cube that bursts as it dies is already
  // hidden when the frame is drawn.
  scene.ForEachComponent<ParticleEffect>(
      [&](const ParticleEffect& effect) { AddParticles(effect.gameObject(), view); }, true);
  view->warp = warp_;
  AdvanceParticles(scene, gameDt, view);
  ForgetUnseen();
}

void SceneLook::ReadCamera(const Scene& scene, FrameView* view) const {
  const CameraComponent* chosen = nullptr;
  scene.ForEachComponent<CameraComponent>([&chosen](const CameraComponent& c) {
    if (!chosen && c.rendering) chosen = &c;
  });
  if (!chosen) return;
  CameraView& cam = view->camera;
  cam.position = chosen->gameObject().position();
  cam.rotation = chosen->gameObject().rotation();
  cam.fieldOfView = chosen->fieldOfView;
  cam.nearClip = chosen->nearClip;
  cam.farClip = chosen->farClip;
  cam.background = chosen->backgroundColor;
}

void SceneLook::ReadLight(const Scene& scene, FrameView* view) const {
  const Light* sun = nullptr;
  scene.ForEachComponent<Light>([&sun](const Light& light) {
    if (!sun && light.kind == LightKind::Directional) sun = &light;
  });
  if (sun) {
    view->lightDirection = glm::normalize(sun->gameObject().forward());
    view->lightColor = glm::vec3(sun->color) * std::max(0.0f, sun->intensity);
    return;
  }
  // Before the game turns its sun on (the home screen), a soft key light from above the camera.
  view->lightDirection = glm::normalize(glm::vec3(0.35f, -0.8f, -0.5f));
  view->lightColor = glm::vec3(0.95f, 0.93f, 1.0f);
}

void SceneLook::AddObject(const GameObject& o, FrameView* view) {
  const MeshRenderer* renderer = RendererOf(o);
  const SceneNames& names = book_.scene;
  if (renderer) {
    AddRenderer(o, *renderer, view);
  } else if (o.name == names.ship) {
    AddShip(o, view);
  }
  if (o.name == names.warp) warpActive_ = true;
  // A target's mesh hangs under its tagged root.
  const KindLook* body = renderer ? book_.Kind(Body(o).tag) : nullptr;
  if (body && body->target) {
    const glm::vec3 at = Body(o).position();
    nearestCubeZ_ = anyCube_ ? std::max(nearestCubeZ_, at.z) : at.z;
    anyCube_ = true;
    cubesSeen_.push_back({at, ShownColor(o, *renderer)});
  }

  if (const auto* line = o.GetComponent<LineRenderer>();
      line && line->enabled && line->color.a > kInvisibleAlpha) {
    if (IsAimLine(o))
      aimLines_.push_back(line);
    else
      AddLine(line->positions, line->width, line->color, view);
  }
  if (const auto* trail = o.GetComponent<TrailRenderer>()) {
    // A colour-safe thing leaves its own colour behind, not the one the game tinted it.
    glm::vec4 colour = trail->color;
    if (const KindLook* kind = book_.Kind(o.tag);
        kind && kind->safePalette && CurrentComfort().colourSafe)
      colour = glm::vec4(glm::vec3(kind->safePalette(0)), colour.a);
    AddTrail(o, trail->time, trail->width, colour, trail->clearCount(), trail->emitting, view);
  } else if (const KindLook* kind = book_.Kind(o.tag); kind && kind->streaks) {
    // Such things always streak, even when the game gave them no trail of their own.
    AddTrail(o, 0.18f, 0.9f * MaxScale(o), glm::vec4(1), 0, true, view);
  }

  if (const auto* text = o.GetComponent<TextMesh>(); text && !text->text.empty())
    AddText(o, *text, view);
}

// A label floats just in front of the solid it belongs to (its own renderer, or the one among
// its parent's children), so the solid never hides it and it reads from any camera height.
void SceneLook::AddText(const GameObject& o, const TextMesh& text, FrameView* view) const {
  const MeshRenderer* solid = RendererOf(o);
  if (!solid && o.parent()) solid = o.parent()->GetComponentInChildren<MeshRenderer>();
  WorldText t;
  t.position = o.position();
  t.rotation = o.rotation();
  t.height = text.size;
  if (solid) {
    const GameObject& holder = solid->gameObject();
    const float size = MaxScale(holder);
    const glm::vec3 centre = holder.position();
    // The label faces the camera, so all of it lies at one depth: just nearer than its solid's
    // nearest corner, none of its own solid cuts into it, while a solid in front of that one
    // still hides it (a number lifted further shows through the cube before it).
    const glm::vec3 eye = view->camera.position, ahead = view->camera.forward();
    const glm::mat4 m = holder.localToWorld();
    const float centreDepth = glm::dot(centre - eye, ahead);
    const float reach = 0.5f * (std::fabs(glm::dot(glm::vec3(m[0]), ahead)) +
                                std::fabs(glm::dot(glm::vec3(m[1]), ahead)) +
                                std::fabs(glm::dot(glm::vec3(m[2]), ahead)));
    const float depth = centreDepth - reach - kLabelClearance * size;
    t.boxCentre = centre;
    for (int axis = 0; axis < 3; ++axis)
      t.boxHalf[axis] =
          0.5f * (std::fabs(m[0][axis]) + std::fabs(m[1][axis]) + std::fabs(m[2][axis]));
    // Brought nearer along the line of sight the label looks larger than the face it stands
    // for: shrunk by as much, it covers on screen what it would on the face.
    float nearer = 1;
    if (depth > view->camera.nearClip && centreDepth > 0) {
      nearer = depth / centreDepth;
      t.position = eye + (centre - eye) * nearer;
    }
    // Numbers are the point of a cube: as large as the face allows, whatever the label asks,
    // and narrow enough to leave a margin to the next cube however many digits they have.
    t.height = std::max(text.size, kLabelHeight * size) * nearer;
    t.maxWidth = kLabelWidth * size * nearer;
    if (const KindLook* kind = book_.Kind(Body(o).tag); kind && kind->numberLow) {
      // A mark on the top must stay in sight: the number sits low and smaller.
      t.height = 0.6f * size;
      t.position -= view->camera.up() * (0.3f * size);
    }
  }
  t.color = solid ? ReadableOn(ShownColor(solid->gameObject(), *solid), text.color) : text.color;
  t.text = text.text;
  view->texts.push_back(std::move(t));
}

// The floor of the play field, fitted between the side walls when the scene has them, with a
// warning line where a cube ends the game.
SceneLook::FieldBounds SceneLook::AddField(const Scene& scene, FrameView* view) const {
  const SceneNames& names = book_.scene;
  const GameObject* left = scene.Find(names.leftWall);
  const GameObject* right = scene.Find(names.rightWall);
  const GameObject* frame = scene.FindAny(names.frame);
  float xMin = -3.6f, xMax = 3.6f, zNear = 2.2f, zFar = -21.8f, top = 0.5f;
  if (left && right) {
    auto box = [](const GameObject& wall, glm::vec3* centre, glm::vec3* half) {
      const MeshRenderer* r = wall.GetComponentInChildren<MeshRenderer>();
      const glm::mat4 m = (r ? r->gameObject() : wall).localToWorld();
      *centre = glm::vec3(m[3]);
      *half = 0.5f * glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                               glm::length(glm::vec3(m[2])));
    };
    glm::vec3 lc, lh, rc, rh;
    box(*left, &lc, &lh);
    box(*right, &rc, &rh);
    xMin = std::min(lc.x, rc.x) + lh.x;
    xMax = std::max(lc.x, rc.x) - rh.x;
    zNear = std::max(lc.z + lh.z, rc.z + rh.z);
    zFar = std::min(lc.z - lh.z, rc.z - rh.z);
    top = lc.y - 0.5f;  // the walls stand centred on the shot height, cubes rest half a unit lower
  } else if (!frame || !frame->activeInHierarchy()) {
    return {};
  }
  FieldBounds bounds{true, xMin, xMax, zFar, zNear};
  const float width = xMax - xMin, mid = (xMin + xMax) * 0.5f;
  PushSolid(Prim::Cube,
            Place({mid, top - 0.2f, (zNear + zFar) * 0.5f}, {}, {width, 0.4f, zNear - zFar}),
            {0.045f, 0.06f, 0.15f, 1}, {0, 0, 0, static_cast<float>(Style::Floor)}, view);
  if (const GameObject* wall = scene.Find(names.dangerLine)) {
    // A cube within a row of the line makes it pulse, wider and hotter, as a warning.
    const float wallZ = wall->position().z;
    bounds.zLine = std::min(zNear, wallZ);
    const bool danger = anyCube_ && nearestCubeZ_ >= wallZ - kWarningRows - 0.5f;
    const float pulse = danger ? 0.5f + 0.5f * std::sin(view->time * kWarningPulse) : 0.0f;
    const glm::vec4 colour =
        danger ? glm::mix(glm::vec4(1, 0.2f, 0.25f, 1), glm::vec4(1, 0.75f, 0.3f, 1), pulse)
               : glm::vec4(1, 0.25f, 0.45f, 1);
    const float depth = danger ? 0.1f + 0.12f * pulse : 0.07f;
    PushSolid(Prim::Cube, Place({mid, top + 0.005f, wallZ}, {}, {width, 0.02f, depth}), colour,
              {0, 0, danger ? 2.5f + 2 * pulse : 1.5f, static_cast<float>(Style::Glow)}, view);
  }
  return bounds;
}

namespace {

// The part of the segment a-b over the rectangle of the floor (x and z), as fractions of the
// way from a to b; false when none of it is.
bool ClipToFloor(glm::vec3 a, glm::vec3 b, float xMin, float xMax, float zMin, float zMax,
                 float* t0, float* t1) {
  *t0 = 0;
  *t1 = 1;
  const glm::vec3 d = b - a;
  const float p[4] = {-d.x, d.x, -d.z, d.z};
  const float q[4] = {a.x - xMin, xMax - a.x, a.z - zMin, zMax - a.z};
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(p[i]) < 1e-9f) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0)
      *t0 = std::max(*t0, r);
    else
      *t1 = std::min(*t1, r);
  }
  return *t0 < *t1;
}

}  // namespace

// The aim lines keep their points as the game sets them; only what lies over the floor is drawn,
// so a rebound never runs out through the turret and the joystick.
void SceneLook::AddAimLine(const LineRenderer& line, const FieldBounds& field, FrameView* view) {
  if (!field.known) {
    AddLine(line.positions, line.width, line.color, view);
    return;
  }
  std::vector<glm::vec3>& shown = shownLine_;
  shown.clear();
  for (size_t i = 0; i + 1 < line.positions.size(); ++i) {
    const glm::vec3 a = line.positions[i], b = line.positions[i + 1];
    float t0 = 0, t1 = 1;
    if (!ClipToFloor(a, b, field.xMin, field.xMax, field.zFar, field.zLine, &t0, &t1)) continue;
    const glm::vec3 from = glm::mix(a, b, t0), to = glm::mix(a, b, t1);
    if (shown.empty() || glm::length(shown.back() - from) > 1e-4f) {
      if (shown.size() >= 2) AddLine(shown, line.width, line.color, view);
      shown.assign(1, from);
    }
    shown.push_back(to);
  }
  if (shown.size() >= 2) AddLine(shown, line.width, line.color, view);
}

void SceneLook::AddRenderer(const GameObject& o, const MeshRenderer& r, FrameView* view) {
  const glm::vec4 color = ShownColor(o, r);
  const glm::mat4 world = o.localToWorld();
  const bool cube = r.mesh == MeshKind::Cube;
  if (r.mesh == MeshKind::Custom) {
    const std::string& name = r.shape;
    const Shape* shape = book_.FindShape(name);
    if (!shape) {
      if (warnedShapes_.insert(name).second)
        Log::Warning("front end: no shape named '" + name + "'; drawing a cube");
      PushSolid(Prim::Cube, world, color, Params(r, 0, Style::Block), view);
      return;
    }
    AddShape(*shape, world, color, Params(r, 0, Style::Lit), view);
    return;
  }
  const KindLook* kind = book_.Kind(Body(o).tag);
  if (kind && kind->glows) {
    PushSolid(PrimOf(r.mesh), world, color, Params(r, kind->glow.emission, kind->glow.style), view);
    AddGlowSprites(o, kind->glow, color, view);
    return;
  }
  const bool radiant = kind && kind->radiant;
  const Style style = cube ? Style::Block : Style::Lit;
  // A skin may set how brightly its radiant things shine.
  const std::string& glowProperty = book_.materials.glow;
  const float glow = radiant && r.material && r.material->HasProperty(glowProperty)
                         ? std::max(0.0f, r.material->GetFloat(glowProperty))
                         : 0.8f;
  const float emission = radiant ? glow : kind ? kind->emission : 0.0f;
  const glm::vec4 params = Params(r, emission, style);
  const bool target = cube && kind && kind->target;
  // A target squashes while its hit flashes: the hit lands on it.
  const glm::mat4 shown = target ? Squashed(world, params.x) : world;
  PushSolid(PrimOf(r.mesh), shown, color, params, view);
  if (cube && kind && !kind->decoration.empty())
    if (const Shape* decoration = book_.FindShape(kind->decoration))
      AddShape(*decoration, shown, color, Params(r, 0, Style::Lit), view);
  if (kind && !kind->safeMark.empty() && CurrentComfort().colourSafe)
    if (const Shape* mark = book_.FindShape(kind->safeMark))
      AddShape(*mark, shown, color, Params(r, 0, Style::Lit), view);
  if (target && r.material && r.material->GetFloat(book_.materials.lossMark) > 0)
    AddLossMark(world, view);
  if (radiant)
    view->sprites.push_back({o.position(), 2.2f * (0.6f + 0.5f * glow) * MaxScale(o),
                             Premultiplied(color * std::min(0.9f, 0.45f * glow / 0.8f), 0)});
}

void SceneLook::AddShape(const Shape& shape, const glm::mat4& world, glm::vec4 base,
                         glm::vec4 params, FrameView* view) const {
  for (const ShapePart& part : shape) {
    const glm::vec4 color =
        part.tinted ? part.color * base : glm::vec4(glm::vec3(part.color), base.a);
    glm::vec4 p = params;
    p.z = std::max(p.z, part.emissive);
    p.w = static_cast<float>(part.style);
    PushSolid(part.prim, world * part.local, color, p, view);
  }
}

void SceneLook::AddShip(const GameObject& o, FrameView* view) {
  const auto* animator = o.GetComponent<Animator>();
  shipHome_ = !animator || animator->GetBool(book_.scene.shipHomeFlag);
  if (shipAway_ >= 0.999f) return;
  const float t = view->time;
  const float away = shipAway_ * shipAway_;
  const glm::vec3 hover(0, 0.18f * std::sin(t * 1.3f) + 2.0f * away, -90.0f * away);
  const glm::vec3 sway(-3.0f * away + 2.5f * std::sin(t * 0.7f), 6.0f * std::sin(t * 0.35f),
                       4.0f * std::sin(t * 0.9f));
  const glm::mat4 world = o.localToWorld() * Place(hover, sway, glm::vec3(kShipScale));
  if (const Shape* ship = book_.FindShape(book_.scene.shipShape))
    AddShape(*ship, world, glm::vec4(1), glm::vec4(0), view);
  const float flicker = 0.9f + 0.1f * std::sin(t * 37.0f) + 0.05f * std::sin(t * 23.0f);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 engine = glm::vec3(world * glm::vec4(side * 0.72f, -0.08f, 2.45f, 1));
    const float size = (1.6f + 3.0f * shipAway_) * flicker;
    view->sprites.push_back({engine, size, {0.25f, 0.55f, 1.0f, 0}});
    view->sprites.push_back({engine, size * 0.45f, {0.8f, 0.95f, 1.0f, 0}});
  }
}

void SceneLook::AddTrail(const GameObject& o, float time, float width, glm::vec4 color,
                         uint32_t clearCount, bool emitting, FrameView* view) {
  Trail& trail = trails_[o.id()];
  trail.seen = frame_;
  const glm::vec3 here = o.position();
  const bool jumped =
      !trail.points.empty() && glm::length(here - trail.points.back().position) > kTrailJump;
  if (trail.clearCount != clearCount || jumped) trail.points.clear();
  trail.clearCount = clearCount;
  const double now = gameTime_;
  const double life = std::max(0.01f, time);
  if (emitting &&
      (trail.points.empty() || glm::length(here - trail.points.back().position) > 0.04f))
    trail.points.push_back({here, now});
  while (!trail.points.empty() && now - trail.points.front().time > life)
    trail.points.erase(trail.points.begin());
  if (trail.points.size() < 2) return;

  const glm::vec3 eye = view->camera.position;
  float u = 0;
  for (size_t i = trail.points.size() - 1; i > 0; --i) {
    const TrailPoint& a = trail.points[i];
    const TrailPoint& b = trail.points[i - 1];
    const float fadeA = 1.0f - static_cast<float>((now - a.time) / life);
    const float fadeB = 1.0f - static_cast<float>((now - b.time) / life);
    const float du = glm::length(b.position - a.position);
    PushSegment(a.position, b.position, 0.5f * width * fadeA, 0.5f * width * fadeB,
                Premultiplied(color * glm::vec4(1, 1, 1, fadeA * fadeA), 0.25f),
                Premultiplied(color * glm::vec4(1, 1, 1, fadeB * fadeB), 0.25f), u, u + du,
                RibbonKind::Trail, eye, view);
    u += du;
  }
}

void SceneLook::AddLine(const std::vector<glm::vec3>& points, float width, glm::vec4 color,
                        FrameView* view) const {
  const float half = 0.5f * std::max(width, kMinLineWidth);
  const glm::vec4 c = Premultiplied(color, 0.85f);
  float u = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float du = glm::length(points[i + 1] - points[i]);
    PushSegment(points[i], points[i + 1], half, half, c, c, u, u + du, RibbonKind::Line,
                view->camera.position, view);
    u += du;
  }
}

// The colour of the cube seen last frame within a cube's width of `at`, or `otherwise`.
glm::vec4 SceneLook::DeadCubeColour(glm::vec3 at, glm::vec4 otherwise) const {
  float nearest = kBurstPickup * kBurstPickup;
  glm::vec4 color = otherwise;
  for (const CubeSeen& cube : cubesSeenBefore_) {
    const glm::vec3 d = cube.position - at;
    if (const float d2 = glm::dot(d, d); d2 < nearest) {
      nearest = d2;
      color = glm::vec4(glm::vec3(cube.color), 1);
    }
  }
  return color;
}

void SceneLook::AddParticles(const GameObject& o, FrameView* view) {
  const auto* effect = o.GetComponent<ParticleEffect>();
  Burst& burst = bursts_[o.id()];
  const bool firstSight = burst.seen == 0;
  burst.seen = frame_;
  const bool played = firstSight ? effect->isPlaying() : effect->playCount() != burst.playCount;
  burst.playCount = effect->playCount();
  if (!played) return;
  glm::vec4 color = effect->color;
  if (IsWhite(color)) {
    if (const MeshRenderer* r = RendererOf(o))
      color = ShownColor(o, *r);
    else
      color = DeadCubeColour(o.position(), color);
  }
  const glm::vec3 origin = o.position();
  const int count = std::clamp(effect->count, 0, 400);
  for (int i = 0; i < count; ++i) {
    const float z = 2 * Random01() - 1, a = 2 * kPi * Random01();
    const float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
    const glm::vec3 dir(rxy * std::cos(a), std::fabs(z) * 0.8f + 0.2f, rxy * std::sin(a));
    const float speed = effect->speed * (0.4f + 0.8f * Random01());
    const float life = std::max(0.05f, effect->lifetime) * (0.6f + 0.4f * Random01());
    const glm::vec4 tint = glm::mix(color, glm::vec4(1), 0.35f * Random01());
    particles_.push_back(
        {origin, dir * speed, tint, effect->size * (0.7f + 0.6f * Random01()), 0, life, o.id()});
  }
  (void)view;
}

void SceneLook::AdvanceParticles(const Scene& scene, float dt, FrameView* view) {
  const float drag = std::exp(-2.5f * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * drag - glm::vec3(0, 3.0f * dt, 0);
    p.position += p.velocity * dt;
  }
  // An effect stopped on a live object ends its burst; one whose object died keeps flying.
  std::erase_if(particles_, [&](const Particle& p) {
    if (p.age >= p.life) return true;
    const GameObject* owner = scene.Resolve(p.owner);
    if (!owner || !owner->activeInHierarchy() || owner->destroyed()) return false;
    const auto* effect = owner->GetComponent<ParticleEffect>();
    return effect && !effect->isPlaying();
  });
  for (const Particle& p : particles_) {
    const float left = 1 - p.age / p.life;
    view->sprites.push_back({p.position, p.size * (1.0f + 1.6f * left),
                             Premultiplied(p.color * glm::vec4(1.3f, 1.3f, 1.3f, left), 0.1f)});
  }
}

void SceneLook::AddWarp(FrameView* view) {
  const CameraView& cam = view->camera;
  const glm::vec3 f = cam.forward(), r = cam.right(), u = cam.up();
  const float t = view->time;
  constexpr float kDepth = 70;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  // Streaks rushing past are what a player who asked for less motion is spared; the glow ahead
  // still says the ship is in the warp.
  const int streaks = CurrentComfort().reducedMotion ? 0 : kWarpStreaks;
  for (int i = 0; i < streaks; ++i) {
    const float angle = 2 * kPi * next();
    const float radius = 1.5f + 9.0f * next();
    const float speed = 40 + 50 * next();
    const float z = kDepth - std::fmod(next() * kDepth + t * speed, kDepth) + 2;
    const float length = 2 + speed * 0.08f * warp_;
    const glm::vec3 offset = (r * std::cos(angle) + u * std::sin(angle)) * radius;
    const glm::vec3 head = cam.position + f * z + offset;
    const glm::vec3 tail = head + f * length;
    const float fade = warp_ * std::clamp(z / 20.0f, 0.0f, 1.0f);
    const glm::vec4 color = glm::mix(glm::vec4(0.45f, 0.6f, 1.0f, 1), glm::vec4(1), next()) * fade;
    PushSegment(head, tail, 0.06f, 0.02f, glm::vec4(glm::vec3(color), 0),
                glm::vec4(glm::vec3(color) * 0.2f, 0), 0, length, RibbonKind::Streak, cam.position,
                view);
  }
  view->sprites.push_back({cam.position + f * kDepth, 40.0f * warp_, {0.2f, 0.35f, 0.9f, 0}});
}

void SceneLook::ForgetUnseen() {
  std::erase_if(trails_, [&](const auto& entry) { return entry.second.seen != frame_; });
  std::erase_if(bursts_, [&](const auto& entry) { return entry.second.seen != frame_; });
}

}  // namespace gf::look
