#include "platform/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/log.h"

namespace gf {

namespace {

using glm::vec2;
using glm::vec3;

// A ball is left this far outside whatever it rebounds off, so rounding cannot start the rest of
// its path inside the surface it just left.
constexpr float kSkin = 1e-4f;
// Sizes below this are treated as a mistake and raised to it.
constexpr float kMinSize = 1e-4f;
// Squared speeds below this count as no motion for a sweep.
constexpr float kStill = 1e-12f;
// How often a ball that still overlaps a solid after its sweep is pushed out before giving up.
constexpr int kPushOutPasses = 4;

// The play plane: world x and z, held as a vec2's x and y.
vec2 Planar(vec3 v) {
  return {v.x, v.z};
}
vec3 FromPlanar(vec2 v, float y) {
  return {v.x, y, v.y};
}

bool Finite(vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool ValidLayer(int layer) {
  return layer >= 0 && layer < kLayerCount;
}

// Anything below kMinSize is raised to it, so a tiny positive size is replaced just as zero, a
// negative, NaN or infinity is. The caller goes on with a usable shape and only the log tells of
// the change.
float SanitizeSize(float size, const char* what) {
  if (std::isfinite(size) && size >= kMinSize) return size;
  Log::Warning(std::string("physics: ") + what + " must be a positive number; using " +
               std::to_string(kMinSize));
  return kMinSize;
}

// Each axis is judged alone: (1, 0, 2) becomes (1, kMinSize, 2), and three bad axes log three
// warnings.
vec3 SanitizeExtents(vec3 half, const char* what) {
  return {SanitizeSize(half.x, what), SanitizeSize(half.y, what), SanitizeSize(half.z, what)};
}

// One bad component discards the whole vector, so (5, NaN, 2) becomes the origin rather than (5,
// 0, 2).
vec3 SanitizePoint(vec3 p, const char* what) {
  if (Finite(p)) return p;
  Log::Warning(std::string("physics: ") + what + " is not a finite vector; using zero");
  return vec3(0);
}

// A stored layer has to stay in 0..31, because it serves both as an index into the collision masks
// and as a bit position in a 32-bit word.
int SanitizeLayer(int layer) {
  if (ValidLayer(layer)) return layer;
  Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31; using 0");
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Planar sweeps. Every shape is centred at the origin; the moving point is a ball's centre
// relative to it, so a circle against a box becomes a point against the rounded box. These run
// for every candidate of every ball, so they answer in plain floats (a negative time is a miss)
// rather than optionals, which the compiler spills to the stack.

constexpr float kMiss = -1;

// How deep a circle at `s` sinks into the rect of half extents `h`, with the shallowest way
// out; zero or less when it only touches or is clear.
float CircleIntoRect(vec2 s, vec2 h, float r, vec2& outward) {
  const vec2 d = s - glm::clamp(s, -h, h);
  const float dist2 = glm::dot(d, d);
  if (dist2 >= r * r) return 0;
  if (dist2 > 0) {
    const float dist = std::sqrt(dist2);
    outward = d / dist;
    return r - dist;
  }
  // The centre is inside the rect itself: out through the nearest face.
  const float gapX = h.x - std::abs(s.x);
  const float gapZ = h.y - std::abs(s.y);
  if (gapX < gapZ) {
    outward = {s.x < 0 ? -1.f : 1.f, 0.f};
    return r + gapX;
  }
  outward = {0.f, s.y < 0 ? -1.f : 1.f};
  return r + gapZ;
}

float PointIntoCircle(vec2 s, float r, vec2& outward) {
  const float dist2 = glm::dot(s, s);
  if (dist2 >= r * r) return 0;
  const float dist = std::sqrt(dist2);
  outward = dist > 0 ? s / dist : vec2(1, 0);
  return r - dist;
}

// The first time in [0, tMax] at which the point s + vel * t comes within r of the origin; the
// point starts at least r away.
float SweepPointCircle(vec2 s, vec2 vel, float r, float tMax, vec2& normal) {
  const float a = glm::dot(vel, vel);
  const float b = glm::dot(s, vel);
  if (a < kStill || b >= 0) return kMiss;
  const float c = glm::dot(s, s) - r * r;
  const float disc = b * b - a * c;
  if (disc < 0) return kMiss;
  const float t = std::max((-b - std::sqrt(disc)) / a, 0.f);
  if (t > tMax) return kMiss;
  normal = glm::normalize(s + vel * t);
  return t;
}

// The same against the rounded rect: the rect of half extents `h` grown by r, its corners
// rounded with radius r. The point starts outside it.
float SweepPointRoundedRect(vec2 s, vec2 vel, vec2 h, float r, float tMax, vec2& normal) {
  if (glm::dot(vel, vel) < kStill) return kMiss;
  const vec2 outer = h + r;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = 0;
  for (int axis = 0; axis < 2; ++axis) {
    if (vel[axis] == 0) {
      if (std::abs(s[axis]) > outer[axis]) return kMiss;
      continue;
    }
    const float inv = 1 / vel[axis];
    const float t0 = (-outer[axis] - s[axis]) * inv;
    const float t1 = (outer[axis] - s[axis]) * inv;
    const float near = std::min(t0, t1);
    if (near > tEnter) {
      tEnter = near;
      enterAxis = axis;
    }
    tExit = std::min(tExit, std::max(t0, t1));
  }
  if (tEnter > tExit || tExit < 0 || tEnter > tMax) return kMiss;
  const vec2 entry = s + vel * std::max(tEnter, 0.f);
  const bool inCornerSquare = std::abs(entry.x) > h.x && std::abs(entry.y) > h.y;
  if (tEnter >= 0 && !inCornerSquare) {
    normal = vec2(0);
    normal[enterAxis] = vel[enterAxis] < 0 ? 1.f : -1.f;
    return tEnter;
  }
  // Entering the grown rect in a corner square: by convexity only that corner's circle can be
  // hit, and the normal runs from the corner to the point of contact.
  const vec2 corner(entry.x < 0 ? -h.x : h.x, entry.y < 0 ? -h.y : h.y);
  return SweepPointCircle(s - corner, vel, r, tMax, normal);
}

// ---------------------------------------------------------------------------------------------
// Volumes for overlap tests in 3D.

struct Volume {
  vec3 center;
  vec3 half;  // box half extents, or the radius in every component for a sphere
  bool sphere;
};

bool Overlap(const Volume& a, const Volume& b) {
  if (a.sphere && b.sphere) {
    const vec3 d = a.center - b.center;
    const float reach = a.half.x + b.half.x;
    return glm::dot(d, d) <= reach * reach;
  }
  if (!a.sphere && !b.sphere) {
    return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), a.half + b.half));
  }
  const Volume& sphere = a.sphere ? a : b;
  const Volume& box = a.sphere ? b : a;
  const vec3 closest = glm::clamp(sphere.center, box.center - box.half, box.center + box.half);
  const vec3 d = sphere.center - closest;
  return glm::dot(d, d) <= sphere.half.x * sphere.half.x;
}

// The distance along the unit ray at which it enters the box, with the face normal.
std::optional<std::pair<float, vec3>> RayIntoBox(vec3 origin, vec3 dir, const Volume& box) {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  vec3 normal(0);
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = box.center[axis] - box.half[axis];
    const float hi = box.center[axis] + box.half[axis];
    if (dir[axis] == 0) {
      if (origin[axis] < lo || origin[axis] > hi) return std::nullopt;
      continue;
    }
    float t0 = (lo - origin[axis]) / dir[axis];
    float t1 = (hi - origin[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      normal = vec3(0);
      normal[axis] = dir[axis] < 0 ? 1.f : -1.f;
    }
    tExit = std::min(tExit, t1);
  }
  if (tEnter > tExit || tEnter < 0) return std::nullopt;  // missed, or starts inside
  return std::pair{tEnter, normal};
}

std::optional<std::pair<float, vec3>> RayIntoSphere(vec3 origin, vec3 dir, const Volume& sphere) {
  const vec3 m = origin - sphere.center;
  const float r = sphere.half.x;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - r * r;
  if (c <= 0 || b > 0) return std::nullopt;  // starts inside, or points away
  const float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  return std::pair{t, glm::normalize(origin + dir * t - sphere.center)};
}

// ---------------------------------------------------------------------------------------------
// Broadphase data.

struct Aabb2 {
  float minX, minZ, maxX, maxZ;
};

// Without short-circuits: a query rejects most of what it scans, and this stays branch-free.
bool Overlap(const Aabb2& a, const Aabb2& b) {
  return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minZ <= b.maxZ) & (b.minZ <= a.maxZ);
}

// A query box set up once for many overlap tests against boxes laid out as Aabb2: with SSE the
// four comparisons of a test are two packed ones.
class OverlapTest {
 public:
  explicit OverlapTest(const Aabb2& q) : q_(q) {
#if defined(__SSE2__)
    constexpr float inf = std::numeric_limits<float>::infinity();
    upper_ = _mm_setr_ps(q.maxX, q.maxZ, inf, inf);
    lower_ = _mm_setr_ps(-inf, -inf, q.minX, q.minZ);
#endif
  }
  bool operator()(const Aabb2& box) const {
#if defined(__SSE2__)
    const __m128 b = _mm_loadu_ps(&box.minX);
    const __m128 inside = _mm_and_ps(_mm_cmple_ps(b, upper_), _mm_cmpge_ps(b, lower_));
    return _mm_movemask_ps(inside) == 0xf;
#else
    return Overlap(box, q_);
#endif
  }

 private:
  Aabb2 q_;
#if defined(__SSE2__)
  __m128 upper_;
  __m128 lower_;
#endif
};

// Bounds of a circle of radius r moving from p by `travel`.
Aabb2 PathBounds(vec2 p, vec2 travel, float r) {
  const vec2 q = p + travel;
  return {std::min(p.x, q.x) - r, std::min(p.y, q.y) - r, std::max(p.x, q.x) + r,
          std::max(p.y, q.y) + r};
}

enum ShapeFlag : uint8_t {
  kSphereShape = 1 << 0,
  kTriggerShape = 1 << 1,
  kSolidShape = 1 << 2,    // balls rebound off it
  kMovingShape = 1 << 3,   // kinematic or free
  kKinematicBox = 1 << 4,  // solid kinematic box: reports touches with its kind
};

// What the step needs of a grid body, packed so a ball's sweep reads one small record per
// candidate instead of the whole body.
struct Shape {
  Aabb2 bounds;      // in the plane, over the whole step's motion
  float yMin, yMax;  // vertical extent over the step
  vec2 start;        // planar centre at the start of the step
  vec2 vel;          // planar centre velocity during the step
  vec2 half;         // box half extents; a sphere's radius in x
  float centerY;     // at the end of the step
  uint32_t slot;
  uint32_t generation;  // of the body in the slot, for the events this shape raises
  uint8_t flags;
  uint8_t layer;
};

// A uniform grid over the plane, rebuilt each step as one flat array of cell entries (a counting
// sort), so a build allocates nothing once the vectors have grown to the scene. Each entry holds
// its shape's bounds, so a query scans memory in order instead of chasing shapes.
class Grid {
 public:
  void Build(const std::vector<Shape>& shapes, float cellSize);
  // Every shape whose bounds overlap `query`, each once; valid until the next query.
  std::span<const uint32_t> Gather(const Aabb2& query);
  // Calls visit(shapeA, shapeB) once for every pair of shapes whose bounds overlap and whose
  // flags pass `wanted(flagsA, flagsB)`.
  template <typename Wanted, typename Visit>
  void ForEachPair(Wanted wanted, Visit visit);

 private:
  // Shapes over this many cells go to a list every query visits.
  static constexpr int kLargeShapeCells = 256;
  // The grid never holds more cells than this; a sprawling world gets coarser cells instead.
  static constexpr int kMaxCells = 1 << 16;

  struct CellRange {
    int x0, z0, x1, z1;
    int count() const { return (x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  struct Entry {
    Aabb2 bounds;
    uint32_t shape;
    // The shape's first cell: a pair of shapes is taken only in the cell where their two ranges
    // first meet, so it is never seen twice.
    int16_t x0, z0;
    int16_t x;      // the cell's own column
    uint8_t flags;  // the shape's, so pairs are sifted without looking shapes up
  };
  CellRange RangeOf(const Aabb2& box) const;
  int CellIndex(int x, int z) const { return z * nx_ + x; }
  void FitTo(const std::vector<Shape>& shapes, float cellSize);

  const std::vector<Shape>* shapes_ = nullptr;
  vec2 origin_{0};
  float invCell_ = 1;
  int nx_ = 1;
  int nz_ = 1;
  std::vector<uint32_t> cellStart_;  // nx * nz + 1 offsets into entries_
  std::vector<uint32_t> cursor_;
  std::vector<CellRange> ranges_;  // per shape, from counting to filling
  std::vector<Entry> entries_;
  std::vector<Entry> large_;
  std::vector<uint32_t> found_;
};

// Forced inline: it runs for every query, and as a call it cost a tenth of a step.
[[gnu::always_inline]] inline Grid::CellRange Grid::RangeOf(const Aabb2& box) const {
  // Clamped first, so truncation is a floor; std::floor would be a library call here.
  auto cell = [this](float v, float origin, int n) {
    return static_cast<int>(std::clamp((v - origin) * invCell_, 0.f, static_cast<float>(n - 1)));
  };
  return {cell(box.minX, origin_.x, nx_), cell(box.minZ, origin_.y, nz_),
          cell(box.maxX, origin_.x, nx_), cell(box.maxZ, origin_.y, nz_)};
}

// Covers the shapes' bounds; anything later found outside them lands in the border cells.
void Grid::FitTo(const std::vector<Shape>& shapes, float cellSize) {
  Aabb2 world{0, 0, 0, 0};
  if (!shapes.empty()) world = shapes.front().bounds;
  for (const Shape& s : shapes) {
    world = {std::min(world.minX, s.bounds.minX), std::min(world.minZ, s.bounds.minZ),
             std::max(world.maxX, s.bounds.maxX), std::max(world.maxZ, s.bounds.maxZ)};
  }
  float cell = cellSize;
  auto cellsAcross = [&](float extent) { return static_cast<int>(extent / cell) + 1; };
  while (static_cast<double>(cellsAcross(world.maxX - world.minX)) *
             cellsAcross(world.maxZ - world.minZ) >
         kMaxCells) {
    cell *= 2;
  }
  // Cell edges fall on half units: lanes and rows of unit-spaced boxes then sit inside a cell
  // instead of straddling two, which halves the entries a query has to look at.
  origin_ = {std::floor(world.minX - 0.5f * cell) + 0.5f * cell,
             std::floor(world.minZ - 0.5f * cell) + 0.5f * cell};
  invCell_ = 1 / cell;
  nx_ = cellsAcross(world.maxX - origin_.x);
  nz_ = cellsAcross(world.maxZ - origin_.y);
}

void Grid::Build(const std::vector<Shape>& shapes, float cellSize) {
  shapes_ = &shapes;
  FitTo(shapes, cellSize);
  large_.clear();
  cellStart_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
  ranges_.clear();
  for (const Shape& s : shapes) {
    const CellRange range = RangeOf(s.bounds);
    ranges_.push_back(range);
    if (range.count() > kLargeShapeCells) continue;
    for (int z = range.z0; z <= range.z1; ++z)
      for (int x = range.x0; x <= range.x1; ++x) ++cellStart_[CellIndex(x, z) + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  entries_.resize(cellStart_.back());
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < shapes.size(); ++i) {
    const CellRange range = ranges_[i];
    if (range.count() > kLargeShapeCells) {
      large_.push_back({shapes[i].bounds, i, 0, 0, 0, shapes[i].flags});
      continue;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
      for (int x = range.x0; x <= range.x1; ++x) {
        // Field by field: a whole entry built aside and copied in stalls on store forwarding.
        Entry& entry = entries_[cursor_[CellIndex(x, z)]++];
        entry.bounds = shapes[i].bounds;
        entry.shape = i;
        entry.x0 = static_cast<int16_t>(range.x0);
        entry.z0 = static_cast<int16_t>(range.z0);
        entry.x = static_cast<int16_t>(x);
        entry.flags = shapes[i].flags;
      }
    }
  }
  // A query visits each entry at most once, so this bounds what it can find.
  found_.resize(entries_.size() + large_.size());
}

// The cells of one row of the range lie side by side in `entries_`, so each row is one run. What
// a query rejects it still writes, then does not count: no branch to mispredict per entry.
// Forced inline for the same reason as RangeOf: it runs once or twice for every ball.
[[gnu::always_inline]] inline std::span<const uint32_t> Grid::Gather(const Aabb2& wanted) {
  const Aabb2 query = wanted;  // a local copy: the stores into found_ could alias a reference
  const CellRange range = RangeOf(query);
  const OverlapTest overlaps(query);
  uint32_t* out = found_.data();
  size_t count = 0;
  for (int z = range.z0; z <= range.z1; ++z) {
    const uint32_t end = cellStart_[CellIndex(range.x1, z) + 1];
    const Entry* entry = entries_.data() + cellStart_[CellIndex(range.x0, z)];
    const Entry* const last = entries_.data() + end;
    // A shape over several cells of the range is taken only in the first of them, the cell
    // where the two ranges first meet; it also comes first in this scan, so the order found is
    // that of first sight.
    for (; entry < last; ++entry) {
      out[count] = entry->shape;
      count += overlaps(entry->bounds) & (entry->x == std::max<int>(entry->x0, range.x0)) &
               (z == std::max<int>(entry->z0, range.z0));
    }
  }
  size_t unique = count;
  for (const Entry& entry : large_) {
    out[unique] = entry.shape;
    unique += Overlap(entry.bounds, query);
  }
  assert(unique <= found_.size());
  return {out, unique};
}

// Pairs within each cell, each pair taken only in the cell where the two shapes' ranges first
// meet. A large shape is paired through a query over its bounds instead, and may meet another
// large one twice; the callers' pair sets drop such repeats.
template <typename Wanted, typename Visit>
void Grid::ForEachPair(Wanted wanted, Visit visit) {
  for (int z = 0; z < nz_; ++z) {
    for (int x = 0; x < nx_; ++x) {
      const int c = CellIndex(x, z);
      for (uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        const Entry& a = entries_[i];
        for (uint32_t j = i + 1; j < cellStart_[c + 1]; ++j) {
          const Entry& b = entries_[j];
          if (!wanted(a.flags, b.flags)) continue;
          if (x != std::max(a.x0, b.x0) || z != std::max(a.z0, b.z0)) continue;
          if (Overlap(a.bounds, b.bounds)) visit(a.shape, b.shape);
        }
      }
    }
  }
  for (const Entry& a : large_) {
    for (uint32_t b : Gather(a.bounds)) {
      if (b != a.shape && wanted(a.flags, (*shapes_)[b].flags)) visit(a.shape, b);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Bodies.

struct Body {
  // What a ball's sweep reads comes first, so it shares a cache line.
  vec3 position{0};
  vec3 velocity{0};
  float radius = 0;
  float speed = 0;  // a ball's own speed, restored after every rebound off static geometry
  uint32_t generation = 1;
  int layer = 0;
  BodyKind kind = BodyKind::Ball;
  FreeShape freeShape = FreeShape::Sphere;
  bool alive = false;
  bool enabled = true;
  bool kinematic = false;
  bool trigger = false;
  bool useGravity = false;
  bool hasTarget = false;
  uint64_t userData = 0;
  vec3 stepStart{0};  // where the step found it: kinematic and free bodies move from here
  vec3 target{0};
  vec3 halfExtents{0};
  float mass = 1;
  vec3 force{0};

  bool IsBoxShaped() const {
    return kind == BodyKind::Box || (kind == BodyKind::FreeBody && freeShape == FreeShape::Box);
  }
  bool IsMover() const {
    return kind == BodyKind::FreeBody ||
           (kinematic && (kind == BodyKind::Box || kind == BodyKind::Sphere));
  }
  bool IsKinematicSolidBox() const { return kind == BodyKind::Box && kinematic && !trigger; }
  Volume AsVolume() const {
    if (IsBoxShaped()) return {position, halfExtents, false};
    return {position, vec3(radius), true};
  }
};

// A ball as its sweep sees it, in locals: read through a body reference, the compiler would
// reload these after every store in the candidate loop.
struct BallAt {
  float y;
  float radius;
  uint32_t collides;  // the layers it meets
};

uint64_t PairKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 32) | second;
}
uint32_t FirstOf(uint64_t key) {
  return static_cast<uint32_t>(key >> 32);
}
uint32_t SecondOf(uint64_t key) {
  return static_cast<uint32_t>(key);
}

// Sorts this step's pairs and calls `entered` for the new ones and `left` for the gone ones;
// `current` then becomes the previous set.
template <typename Entered, typename Left>
void DiffPairs(std::vector<uint64_t>& current, std::vector<uint64_t>& previous, Entered entered,
               Left left) {
  assert(std::is_sorted(previous.begin(), previous.end()));
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());
  size_t i = 0;
  size_t j = 0;
  while (i < current.size() || j < previous.size()) {
    if (j == previous.size() || (i < current.size() && current[i] < previous[j])) {
      entered(current[i++]);
    } else if (i == current.size() || previous[j] < current[i]) {
      left(previous[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  std::swap(current, previous);
  current.clear();
}

void ErasePairsWith(std::vector<uint64_t>& pairs, uint32_t slot) {
  std::erase_if(pairs, [slot](uint64_t k) { return FirstOf(k) == slot || SecondOf(k) == slot; });
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsSettings& s);

  BodyId Add(Body body);
  Body* Find(BodyId id);
  BodyId IdOf(uint32_t slot) const {
    assert(slot < bodies_.size() && bodies_[slot].alive);
    return {slot, bodies_[slot].generation};
  }
  bool Collide(int a, int b) const { return (collideMask_[a] >> b) & 1u; }
  void Forget(uint32_t slot);

  void Step(float dt);
  void RefreshLists();
  void AdvanceKinematics(float dt);
  void IntegrateFreeBodies(float dt);
  void BuildShapes(float dt);
  Shape MakeShape(const Body& body, uint32_t slot, float dt) const;

  // Balls.
  struct BallHit {
    float t;
    vec2 normal;
    uint32_t shape;
  };
  void SweepBall(uint32_t slot, float dt);
  BallAt BallAtOf(const Body& ball) const {
    return {ball.position.y, ball.radius, collideMask_[ball.layer]};
  }
  void FindEarliestHit(BallAt ball, vec2 p, vec2 v, float t0, float tMax, BallHit& best,
                       bool& startsInside);
  void NoteTriggersAlong(uint32_t slot, BallAt ball, vec2 p, vec2 v, float t0, float travel);
  bool PathTouches(BallAt ball, const Shape& s, vec2 p, vec2 v, float t0, float travel) const;
  void Rebound(uint32_t slot, const Shape& s, float t, vec2 normal, vec2& p, vec2& v);
  void PushOut(uint32_t slot, float dt);

  // Kinematic and free bodies.
  void CollectMoverPairs();
  void NoteMoverPair(uint32_t mover, uint32_t other);
  uint64_t TriggerKey(uint32_t a, uint32_t b) const;
  void EmitEvents();
  ContactEvent TouchEvent(uint32_t a, uint32_t b) const;

  PhysicsSettings settings;
  std::vector<Body> bodies_;
  std::vector<uint32_t> freeSlots_;
  size_t liveCount_ = 0;
  uint32_t collideMask_[kLayerCount];

  bool listsDirty_ = true;
  std::vector<uint32_t> balls_;
  std::vector<uint32_t> movers_;
  std::vector<uint32_t> gridBodies_;

  std::vector<Shape> shapes_;
  Grid grid_;
  std::span<const uint32_t> candidates_;     // the last grid query's
  std::vector<uint32_t> triggerCandidates_;  // those of them a ball's sweep passed over
  std::vector<uint32_t> needPushOut_;

  std::vector<uint64_t> triggerPairs_;  // this step's, before the diff
  std::vector<uint64_t> lastTriggerPairs_;
  std::vector<uint64_t> touchPairs_;
  std::vector<uint64_t> lastTouchPairs_;

  std::vector<ContactEvent> contacts_;
  std::vector<TriggerEvent> triggers_;
};

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
  // Every layer starts out meeting every layer; IgnoreLayerCollision then clears single bits.
  std::fill(std::begin(collideMask_), std::end(collideMask_), kEveryLayer);
  // Written as a negated comparison so that NaN, which compares false with everything, is caught
  // along with zero and negatives. Infinity passes that test and needs the second one.
  if (!(settings.cellSize > 0) || !std::isfinite(settings.cellSize)) {
    Log::Warning("physics: the grid cell size must be positive; using 1");
    settings.cellSize = 1;
  }
  if (!Finite(settings.gravity)) {
    Log::Warning("physics: gravity is not a finite vector; using -9.81 on y");
    settings.gravity = {0, -9.81f, 0};
  }
  // The same negated form turns NaN as well as negatives into zero, here without a warning.
  if (!(settings.touchEpsilon >= 0)) settings.touchEpsilon = 0;
  // SweepBall counts a rebound before it compares with this limit, so at least one is handled in
  // any case; the clamp keeps the setting in line with that.
  settings.maxReboundsPerStep = std::max(settings.maxReboundsPerStep, 1);
}

// Takes the most recently freed slot first and grows the array only when none is free. Callers
// pass a body whose values are already sanitised, since nothing is checked here.
BodyId PhysicsWorld::Impl::Add(Body body) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    // The slot's generation has to be carried over before the old body is overwritten. Destroy has
    // already advanced it, so ids of the former occupant stay stale while the new body gets a
    // fresh one.
    body.generation = bodies_[slot].generation;
    bodies_[slot] = body;
  } else {
    slot = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(body);
  }
  bodies_[slot].alive = true;
  // Gives the body a step start equal to where it was placed, so its first step doesn't begin from
  // a position it never had.
  bodies_[slot].stepStart = bodies_[slot].position;
  ++liveCount_;
  listsDirty_ = true;
  return IdOf(slot);
}

Body* PhysicsWorld::Impl::Find(BodyId id) {
  if (id.index >= bodies_.size()) return nullptr;
  Body& body = bodies_[id.index];
  return body.alive && body.generation == id.generation ? &body : nullptr;
}

// Drops the body from the overlap sets of the last step, so it leaves without an exit event and
// a later body in the same slot starts afresh.
void PhysicsWorld::Impl::Forget(uint32_t slot) {
  ErasePairsWith(lastTriggerPairs_, slot);
  ErasePairsWith(lastTouchPairs_, slot);
  listsDirty_ = true;
}

void PhysicsWorld::Impl::Step(float dt) {
  contacts_.clear();
  triggers_.clear();
  if (!(dt > 0) || !std::isfinite(dt)) {
    Log::Warning("physics: a step must last a positive time; step skipped");
    return;
  }
  RefreshLists();
  AdvanceKinematics(dt);
  IntegrateFreeBodies(dt);
  BuildShapes(dt);
  needPushOut_.clear();
  for (uint32_t slot : balls_) SweepBall(slot, dt);
  for (uint32_t slot : needPushOut_) PushOut(slot, dt);
  CollectMoverPairs();
  EmitEvents();
}

void PhysicsWorld::Impl::RefreshLists() {
  if (!listsDirty_) return;
  balls_.clear();
  movers_.clear();
  gridBodies_.clear();
  for (uint32_t slot = 0; slot < bodies_.size(); ++slot) {
    const Body& body = bodies_[slot];
    if (!body.alive || !body.enabled) continue;
    if (body.kind == BodyKind::Ball) {
      balls_.push_back(slot);
      continue;
    }
    gridBodies_.push_back(slot);
    if (body.IsMover()) movers_.push_back(slot);
  }
  listsDirty_ = false;
}

void PhysicsWorld::Impl::AdvanceKinematics(float dt) {
  for (uint32_t slot : gridBodies_) {
    Body& body = bodies_[slot];
    body.stepStart = body.position;
    if (!body.kinematic) continue;
    if (body.hasTarget) body.position = body.target;
    body.hasTarget = false;
    body.velocity = (body.position - body.stepStart) / dt;
  }
}

// Semi-implicit Euler: the new velocity moves the body, which keeps a free fall stable.
void PhysicsWorld::Impl::IntegrateFreeBodies(float dt) {
  for (uint32_t slot : movers_) {
    Body& body = bodies_[slot];
    if (body.kind != BodyKind::FreeBody) continue;
    const vec3 gravity = body.useGravity ? settings.gravity : vec3(0);
    body.velocity += (gravity + body.force / body.mass) * dt;
    body.position += body.velocity * dt;
    body.force = vec3(0);
  }
}

void PhysicsWorld::Impl::BuildShapes(float dt) {
  shapes_.clear();
  for (uint32_t slot : gridBodies_) shapes_.push_back(MakeShape(bodies_[slot], slot, dt));
  grid_.Build(shapes_, settings.cellSize);
}

Shape PhysicsWorld::Impl::MakeShape(const Body& body, uint32_t slot, float dt) const {
  const vec3 half = body.IsBoxShaped() ? body.halfExtents : vec3(body.radius);
  const vec3 lo = glm::min(body.stepStart, body.position) - half;
  const vec3 hi = glm::max(body.stepStart, body.position) + half;
  // Grown by the touch distance, so boxes that nearly touch still share a cell.
  const float eps = settings.touchEpsilon;
  Shape s;
  s.bounds = {lo.x - eps, lo.z - eps, hi.x + eps, hi.z + eps};
  s.yMin = lo.y;
  s.yMax = hi.y;
  s.start = Planar(body.stepStart);
  s.vel = (Planar(body.position) - s.start) / dt;
  s.half = Planar(half);
  s.centerY = body.position.y;
  s.slot = slot;
  s.generation = body.generation;
  s.layer = static_cast<uint8_t>(body.layer);
  s.flags = 0;
  if (!body.IsBoxShaped()) s.flags |= kSphereShape;
  if (body.trigger) s.flags |= kTriggerShape;
  if (!body.trigger && body.kind != BodyKind::FreeBody) s.flags |= kSolidShape;
  if (body.IsMover()) s.flags |= kMovingShape;
  if (body.IsKinematicSolidBox()) s.flags |= kKinematicBox;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Balls.

namespace {

// The helpers below are forced inline: they run for every candidate of every ball, and as calls
// they cost a tenth of a step.
//
// The radius a ball has against a shape in the plane, or a negative value when they cannot meet
// at the ball's height. A sphere's cross-section at the ball's height is exact. Solid boxes
// count in full wherever their vertical extent overlaps the ball's; trigger boxes are measured
// in 3D.
[[gnu::always_inline]] inline float PlanarReach(const BallAt& ball, const Shape& s) {
  const float y = ball.y;
  const float r = ball.radius;
  if (s.flags & kSphereShape) {
    const float dy = y - s.centerY;
    const float reach = r + s.half.x;
    if (dy * dy >= reach * reach) return kMiss;
    return std::sqrt(reach * reach - dy * dy);
  }
  if (s.flags & kSolidShape) return (y + r <= s.yMin || y - r >= s.yMax) ? kMiss : r;
  const float dy = std::max({s.yMin - y, y - s.yMax, 0.f});
  if (dy >= r) return kMiss;
  return std::sqrt(r * r - dy * dy);
}

// Most candidates are clear of the grown box by a plain bounds test, which settles it cheaply.
[[gnu::always_inline]] inline float PenetrationOf(const Shape& s, vec2 rel, float reach,
                                                  vec2& outward) {
  if (s.flags & kSphereShape) return PointIntoCircle(rel, reach, outward);
  if (std::abs(rel.x) >= s.half.x + reach || std::abs(rel.y) >= s.half.y + reach) return 0;
  return CircleIntoRect(rel, s.half, reach, outward);
}

float SweepAgainst(const Shape& s, vec2 rel, vec2 vrel, float reach, float tMax, vec2& normal) {
  return (s.flags & kSphereShape) ? SweepPointCircle(rel, vrel, reach, tMax, normal)
                                  : SweepPointRoundedRect(rel, vrel, s.half, reach, tMax, normal);
}

bool Contains(const Aabb2& outer, const Aabb2& inner) {
  return outer.minX <= inner.minX && outer.minZ <= inner.minZ && inner.maxX <= outer.maxX &&
         inner.maxZ <= outer.maxZ;
}

constexpr uint32_t kNoShape = 0xffffffffu;

}  // namespace

// Loop: the earliest contact along what is left of the step, reflect, go on from there. After
// a rebound the last query's candidates still serve while the rest of the path stays inside
// what it covered.
void PhysicsWorld::Impl::SweepBall(uint32_t slot, float dt) {
  Body& ball = bodies_[slot];
  const BallAt at = BallAtOf(ball);
  vec2 p = Planar(ball.position);
  vec2 v = Planar(ball.velocity);
  bool startsInside = false;
  bool wedged = false;
  float t = 0;
  Aabb2 covered{0, 0, -1, -1};
  for (int rebounds = 0; t < dt;) {
    const float remaining = dt - t;
    const Aabb2 path = PathBounds(p, v * remaining, at.radius);
    if (rebounds == 0 || !Contains(covered, path)) {
      candidates_ = grid_.Gather(path);
      covered = path;
    }
    if (candidates_.empty()) {  // most balls, most steps: open field all the way
      p += v * remaining;
      break;
    }
    BallHit best{remaining, vec2(0), kNoShape};
    FindEarliestHit(at, p, v, t, remaining, best, startsInside);
    NoteTriggersAlong(slot, at, p, v, t, best.t);
    p += v * best.t;
    t += best.t;
    if (best.shape == kNoShape) break;
    Rebound(slot, shapes_[best.shape], t, best.normal, p, v);
    if (++rebounds >= settings.maxReboundsPerStep) {
      wedged = true;
      break;
    }
  }
  ball.position = FromPlanar(p, ball.position.y);
  ball.velocity = FromPlanar(v, 0);
  if (startsInside || wedged) needPushOut_.push_back(slot);
}

// A ball already deeper than the skin in a solid is left for the push-out after the sweep;
// one just touching and moving in rebounds at once. Triggers are set aside on the way, to be
// tested once the length of this piece of path is known.
void PhysicsWorld::Impl::FindEarliestHit(BallAt ball, vec2 p, vec2 v, float t0, float tMax,
                                         BallHit& best, bool& startsInside) {
  triggerCandidates_.clear();
  for (uint32_t si : candidates_) {
    const Shape& s = shapes_[si];
    if (!((ball.collides >> s.layer) & 1u)) continue;
    if (!(s.flags & kSolidShape)) {
      if (s.flags & kTriggerShape) triggerCandidates_.push_back(si);
      continue;
    }
    const float reach = PlanarReach(ball, s);
    if (reach < 0) continue;
    const vec2 rel = p - (s.start + s.vel * t0);
    const vec2 vrel = v - s.vel;
    vec2 normal;
    const float depth = PenetrationOf(s, rel, reach, normal);
    if (depth > kSkin) {
      startsInside = true;
    } else if (depth > 0) {
      if (glm::dot(vrel, normal) < 0 && best.t > 0) best = {0, normal, si};
    } else {
      const float hit = SweepAgainst(s, rel, vrel, reach, tMax, normal);
      if (hit >= 0 && hit < best.t) best = {hit, normal, si};
    }
  }
}

void PhysicsWorld::Impl::NoteTriggersAlong(uint32_t slot, BallAt ball, vec2 p, vec2 v, float t0,
                                           float travel) {
  for (uint32_t si : triggerCandidates_) {
    const Shape& s = shapes_[si];
    if (PathTouches(ball, s, p, v, t0, travel)) {
      triggerPairs_.push_back(PairKey(s.slot, slot));
    }
  }
}

// Whether the ball touches the shape anywhere on the piece of path [t0, t0 + travel], so a fast
// ball cannot cross a thin trigger between two steps unseen.
bool PhysicsWorld::Impl::PathTouches(BallAt ball, const Shape& s, vec2 p, vec2 v, float t0,
                                     float travel) const {
  const float reach = PlanarReach(ball, s);
  if (reach < 0) return false;
  const vec2 rel = p - (s.start + s.vel * t0);
  vec2 normal;
  if (PenetrationOf(s, rel, reach, normal) > 0) return true;
  return SweepAgainst(s, rel, v - s.vel, reach, travel, normal) >= 0;
}

// Reflects as off a wall moving at the shape's velocity: v' = v - 2((v - v_shape).n)n. Off
// anything that stands still the ball's own speed is restored, so rounding never drifts it.
void PhysicsWorld::Impl::Rebound(uint32_t slot, const Shape& s, float t, vec2 normal, vec2& p,
                                 vec2& v) {
  Body& ball = bodies_[slot];
  assert(ball.kind == BodyKind::Ball);
  vec2 reflected = v - 2 * glm::dot(v - s.vel, normal) * normal;
  if (s.vel == vec2(0)) {
    const float length = glm::length(reflected);
    if (length > 0) reflected *= ball.speed / length;
  } else {
    ball.speed = glm::length(reflected);
  }
  const float y = ball.position.y;
  vec3 point = FromPlanar(p - normal * ball.radius, y);
  if (s.flags & kSphereShape) {
    const vec3 center = FromPlanar(s.start + s.vel * t, s.centerY);
    point = center + (FromPlanar(p, y) - center) * (s.half.x / (s.half.x + ball.radius));
  }
  contacts_.push_back({IdOf(slot), BodyId{s.slot, s.generation}, point, FromPlanar(normal, 0),
                       ContactKind::Rebound});
  v = reflected;
  p += normal * kSkin;
}

// For a ball that began inside a solid (teleported there, or a solid teleported onto it) or
// was wedged: out along the shallowest way, rebounding if it was moving in.
void PhysicsWorld::Impl::PushOut(uint32_t slot, float dt) {
  Body& ball = bodies_[slot];
  const BallAt at = BallAtOf(ball);
  vec2 p = Planar(ball.position);
  vec2 v = Planar(ball.velocity);
  for (int pass = 0; pass < kPushOutPasses; ++pass) {
    candidates_ = grid_.Gather(PathBounds(p, vec2(0), at.radius));
    const Shape* deepestShape = nullptr;
    float deepest = 0;
    vec2 outward(0);
    for (uint32_t si : candidates_) {
      const Shape& s = shapes_[si];
      if (!(s.flags & kSolidShape) || !((at.collides >> s.layer) & 1u)) continue;
      const float reach = PlanarReach(at, s);
      if (reach < 0) continue;
      vec2 normal;
      const float depth = PenetrationOf(s, p - (s.start + s.vel * dt), reach, normal);
      if (depth > deepest) {
        deepest = depth;
        outward = normal;
        deepestShape = &s;
      }
    }
    if (!deepestShape) break;
    p += outward * deepest;
    if (glm::dot(v - deepestShape->vel, outward) < 0) {
      Rebound(slot, *deepestShape, dt, outward, p, v);
    } else {
      p += outward * kSkin;
    }
  }
  ball.position = FromPlanar(p, ball.position.y);
  ball.velocity = FromPlanar(v, 0);
}

// ---------------------------------------------------------------------------------------------
// Kinematic and free bodies: overlap sets at the end of the step.

// A pair matters when one of the two moves, and one is a trigger or both are kinematic boxes.
void PhysicsWorld::Impl::CollectMoverPairs() {
  auto wanted = [](uint8_t a, uint8_t b) {
    const uint8_t either = a | b;
    return (either & kMovingShape) && ((either & kTriggerShape) || (a & b & kKinematicBox));
  };
  grid_.ForEachPair(wanted, [this](uint32_t a, uint32_t b) {
    const uint32_t slotA = shapes_[a].slot;
    const uint32_t slotB = shapes_[b].slot;
    if (bodies_[slotA].IsMover()) {
      NoteMoverPair(slotA, slotB);
    } else {
      NoteMoverPair(slotB, slotA);
    }
  });
}

void PhysicsWorld::Impl::NoteMoverPair(uint32_t mover, uint32_t other) {
  const Body& a = bodies_[mover];
  const Body& b = bodies_[other];
  if (!Collide(a.layer, b.layer)) return;
  if (a.trigger || b.trigger) {
    if (Overlap(a.AsVolume(), b.AsVolume())) triggerPairs_.push_back(TriggerKey(mover, other));
    return;
  }
  if (!a.IsKinematicSolidBox() || !b.IsKinematicSolidBox()) return;
  const vec3 gap = glm::abs(a.position - b.position) - (a.halfExtents + b.halfExtents);
  if (glm::all(glm::lessThanEqual(gap, vec3(settings.touchEpsilon)))) {
    touchPairs_.push_back(PairKey(std::min(mover, other), std::max(mover, other)));
  }
}

// The trigger comes first in its pair; two triggers pair in slot order, so each pair has one key.
uint64_t PhysicsWorld::Impl::TriggerKey(uint32_t a, uint32_t b) const {
  const bool aTrigger = bodies_[a].trigger;
  const bool bTrigger = bodies_[b].trigger;
  if (aTrigger && bTrigger) return PairKey(std::min(a, b), std::max(a, b));
  return aTrigger ? PairKey(a, b) : PairKey(b, a);
}

void PhysicsWorld::Impl::EmitEvents() {
  auto trigger = [this](TriggerPhase phase) {
    return [this, phase](uint64_t key) {
      triggers_.push_back({IdOf(FirstOf(key)), IdOf(SecondOf(key)), phase});
    };
  };
  DiffPairs(triggerPairs_, lastTriggerPairs_, trigger(TriggerPhase::Enter),
            trigger(TriggerPhase::Exit));
  DiffPairs(
      touchPairs_, lastTouchPairs_,
      [this](uint64_t key) { contacts_.push_back(TouchEvent(FirstOf(key), SecondOf(key))); },
      [](uint64_t) {});
}

// Normal along the axis of least overlap, from b towards a; the point in the middle of the
// region the two boxes share (or nearly share).
ContactEvent PhysicsWorld::Impl::TouchEvent(uint32_t a, uint32_t b) const {
  const Body& first = bodies_[a];
  const Body& second = bodies_[b];
  const vec3 d = first.position - second.position;
  const vec3 overlap = first.halfExtents + second.halfExtents - glm::abs(d);
  int axis = 0;
  for (int i = 1; i < 3; ++i) {
    if (overlap[i] < overlap[axis]) axis = i;
  }
  vec3 normal(0);
  normal[axis] = d[axis] < 0 ? -1.f : 1.f;
  const vec3 lo =
      glm::max(first.position - first.halfExtents, second.position - second.halfExtents);
  const vec3 hi =
      glm::min(first.position + first.halfExtents, second.position + second.halfExtents);
  return {IdOf(a), IdOf(b), (lo + hi) * 0.5f, normal, ContactKind::Touch};
}

// ---------------------------------------------------------------------------------------------
// The public face.

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
// Defined here rather than in the header because destroying the unique_ptr needs the complete Impl
// type, which the header only declares.
PhysicsWorld::~PhysicsWorld() = default;
// Moving hands over the Impl pointer, so body ids go on working with the new object. The source is
// left with a null impl_, which the other methods dereference unchecked: it may only be destroyed
// or assigned to.
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::CreateBall(const BallDesc& desc) {
  Body body;
  body.kind = BodyKind::Ball;
  body.position = SanitizePoint(desc.position, "a ball's position");
  const vec2 planar = Planar(SanitizePoint(desc.velocity, "a ball's velocity"));
  body.velocity = FromPlanar(planar, 0);
  // The speed is kept beside the velocity because Rebound rescales to it after hitting something
  // that stands still. It is measured after y is dropped: a velocity of (3, 5, 4) gives a speed of
  // 5.
  body.speed = glm::length(planar);
  body.radius = SanitizeSize(desc.radius, "a ball's radius");
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

BodyId PhysicsWorld::CreateBox(const BoxDesc& desc) {
  Body body;
  body.kind = BodyKind::Box;
  body.position = SanitizePoint(desc.center, "a box's centre");
  body.halfExtents = SanitizeExtents(desc.halfExtents, "a box's half extent");
  body.kinematic = desc.kinematic;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

BodyId PhysicsWorld::CreateSphere(const SphereDesc& desc) {
  Body body;
  body.kind = BodyKind::Sphere;
  body.position = SanitizePoint(desc.center, "a sphere's centre");
  body.radius = SanitizeSize(desc.radius, "a sphere's radius");
  body.kinematic = desc.kinematic;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

namespace {

float SanitizeMass(float mass) {
  if (std::isfinite(mass) && mass > 0) return mass;
  Log::Warning("physics: a free body's mass must be positive; using 1");
  return 1;
}

}  // namespace

// Unlike a ball, a free body keeps the y of its velocity. Only the size that fits its shape is
// taken from the description; the other one in it is neither checked nor stored.
BodyId PhysicsWorld::CreateFreeBody(const FreeBodyDesc& desc) {
  Body body;
  body.kind = BodyKind::FreeBody;
  body.freeShape = desc.shape;
  body.position = SanitizePoint(desc.position, "a free body's position");
  body.velocity = SanitizePoint(desc.velocity, "a free body's velocity");
  if (desc.shape == FreeShape::Box) {
    body.halfExtents = SanitizeExtents(desc.halfExtents, "a free box's half extent");
  } else {
    body.radius = SanitizeSize(desc.radius, "a free sphere's radius");
  }
  body.mass = SanitizeMass(desc.mass);
  body.useGravity = desc.useGravity;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

bool PhysicsWorld::Destroy(BodyId id) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  body->alive = false;
  // Makes all ids handed out for this body stale. Generation 0 marks the null id, so when the
  // counter wraps from its largest value it goes on to 1.
  if (++body->generation == 0) body->generation = 1;
  impl_->freeSlots_.push_back(id.index);
  --impl_->liveCount_;
  // Without this, the next body in the slot would inherit the overlaps of the destroyed one, since
  // the pairs are erased by slot and not by generation.
  impl_->Forget(id.index);
  return true;
}

bool PhysicsWorld::IsAlive(BodyId id) const {
  return impl_->Find(id) != nullptr;
}

std::optional<BodyKind> PhysicsWorld::KindOf(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->kind;
}

size_t PhysicsWorld::BodyCount() const {
  return impl_->liveCount_;
}

bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  // Setting the state it already has must change nothing: going on would drop a pending target and
  // forget current overlaps, which would then be reported as new.
  if (body->enabled == enabled) return true;
  body->enabled = enabled;
  // A target set before the switch is dropped, so the body doesn't set off for an old destination
  // once it is enabled again.
  body->hasTarget = false;
  impl_->Forget(id.index);
  return true;
}

std::optional<bool> PhysicsWorld::IsEnabled(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->enabled;
}

// Velocity is left as it was, so a ball flies on from the new place. The overlap pairs of the last
// step are kept too, unlike in SetEnabled.
bool PhysicsWorld::Teleport(BodyId id, glm::vec3 position) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  if (!Finite(position)) {
    Log::Warning("physics: teleport to a position that is not finite ignored");
    return false;
  }
  body->position = position;
  body->hasTarget = false;
  return true;
}

// Only records the target; Position gives the old place until the world is stepped. A second call
// before then replaces the first.
bool PhysicsWorld::MoveTo(BodyId id, glm::vec3 target) {
  Body* body = impl_->Find(id);
  if (!body || !body->kinematic) return false;
  if (!Finite(target)) {
    Log::Warning("physics: move to a position that is not finite ignored");
    return false;
  }
  body->target = target;
  body->hasTarget = true;
  return true;
}

std::optional<glm::vec3> PhysicsWorld::Position(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->position;
}

bool PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
  Body* body = impl_->Find(id);
  if (!body || (body->kind != BodyKind::Ball && body->kind != BodyKind::FreeBody)) return false;
  if (!Finite(velocity)) {
    Log::Warning("physics: a velocity that is not finite ignored");
    return false;
  }
  if (body->kind == BodyKind::FreeBody) {
    body->velocity = velocity;
    return true;
  }
  // Velocity and speed must change together. If the speed were left behind, the next rebound off a
  // standing shape would bring back the old one.
  body->velocity = FromPlanar(Planar(velocity), 0);
  body->speed = glm::length(Planar(velocity));
  return true;
}

// An empty result means a stale id only; a body that cannot move gives a zero vector.
std::optional<glm::vec3> PhysicsWorld::Velocity(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  const bool moves = body->kind == BodyKind::Ball || body->IsMover();
  return moves ? body->velocity : vec3(0);
}

bool PhysicsWorld::SetHalfExtents(BodyId id, glm::vec3 halfExtents) {
  Body* body = impl_->Find(id);
  if (!body || !body->IsBoxShaped()) return false;
  body->halfExtents = SanitizeExtents(halfExtents, "a box's half extent");
  return true;
}

std::optional<glm::vec3> PhysicsWorld::HalfExtents(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body || !body->IsBoxShaped()) return std::nullopt;
  return body->halfExtents;
}

// A bad radius is replaced by kMinSize and the call still returns true; false means a stale id or
// a box shape.
bool PhysicsWorld::SetRadius(BodyId id, float radius) {
  Body* body = impl_->Find(id);
  if (!body || body->IsBoxShaped()) return false;
  body->radius = SanitizeSize(radius, "a radius");
  return true;
}

std::optional<float> PhysicsWorld::Radius(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body || body->IsBoxShaped()) return std::nullopt;
  return body->radius;
}

bool PhysicsWorld::SetLayer(BodyId id, int layer) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  // Here a bad layer is refused and the old one kept, whereas creation falls back to layer 0.
  if (!ValidLayer(layer)) {
    Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31; kept the old one");
    return false;
  }
  body->layer = layer;
  return true;
}

std::optional<int> PhysicsWorld::Layer(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->layer;
}

bool PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  body->userData = userData;
  return true;
}

std::optional<uint64_t> PhysicsWorld::UserData(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->userData;
}

bool PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
  Body* body = impl_->Find(id);
  if (!body || body->kind == BodyKind::Ball) return false;
  body->trigger = trigger;
  return true;
}

std::optional<bool> PhysicsWorld::IsTrigger(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->trigger;
}

namespace {

// Folds a stale id (null) and a body of another kind into one null result, so that callers need a
// single test.
Body* FreeBodyOf(Body* body) {
  return body && body->kind == BodyKind::FreeBody ? body : nullptr;
}

}  // namespace

bool PhysicsWorld::SetMass(BodyId id, float mass) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  body->mass = SanitizeMass(mass);
  return true;
}

bool PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  body->useGravity = useGravity;
  return true;
}

bool PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  if (!Finite(force)) {
    Log::Warning("physics: a force that is not finite ignored");
    return false;
  }
  // Forces add up: calls with 3 and 4 along one axis before a step act as 7.
  body->force += force;
  return true;
}

bool PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  if (!Finite(impulse)) {
    Log::Warning("physics: an impulse that is not finite ignored");
    return false;
  }
  // The division is sound because SanitizeMass lets only finite masses above zero into a free
  // body.
  body->velocity += impulse / body->mass;
  return true;
}

bool PhysicsWorld::AddExplosionForce(BodyId id, float force, glm::vec3 center, float radius,
                                     float upwardsModifier) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  // The radius is tested for NaN alone, as an infinite one is usable: distance / radius is then 0
  // and the full force applies.
  if (!std::isfinite(force) || !Finite(center) || std::isnan(radius) ||
      !std::isfinite(upwardsModifier)) {
    Log::Warning("physics: an explosion with a value that is not finite ignored");
    return false;
  }
  float falloff = 1;
  if (radius > 0) {
    const float distance = glm::length(body->position - center);
    // Out of reach is still a valid call, so it returns true with the velocity untouched.
    if (distance >= radius) return true;
    // With radius 4 and distance 3 the falloff is 0.25, so a force of 8 on a mass of 2 adds a
    // speed of 1.
    falloff = 1 - distance / radius;
  }
  // Lowering the centre tilts the push upwards without affecting the falloff, which was measured
  // from the real centre. A body 2 units away along x with a modifier of 2 gives (2, 2, 0), a push
  // at 45 degrees.
  const vec3 away = body->position - (center - vec3(0, upwardsModifier, 0));
  const float length = glm::length(away);
  const vec3 direction = length > 0 ? away / length : vec3(0, 1, 0);
  body->velocity += direction * (force * falloff / body->mass);
  return true;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Warning("physics: ignoring layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " refused: layers are 0..31");
    return;
  }
  // Both directions are written so the table stays symmetric and a test from either side agrees:
  // ignoring 2 and 5 clears bit 5 of mask[2] and bit 2 of mask[5]. With a equal to b, both lines
  // touch the same bit.
  uint32_t* mask = impl_->collideMask_;
  if (ignore) {
    mask[a] &= ~(1u << b);
    mask[b] &= ~(1u << a);
  } else {
    mask[a] |= 1u << b;
    mask[b] |= 1u << a;
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // The range tests come first so that Collide is never asked about a layer outside the table;
  // such a layer counts as not colliding.
  return ValidLayer(a) && ValidLayer(b) && impl_->Collide(a, b);
}

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}
// Returns a reference to the world's own list, so copy whatever must outlive the next step.
const std::vector<ContactEvent>& PhysicsWorld::Contacts() const {
  return impl_->contacts_;
}
const std::vector<TriggerEvent>& PhysicsWorld::Triggers() const {
  return impl_->triggers_;
}

namespace {

bool Queried(const Body& body, uint32_t layerMask, QueryTriggers triggers) {
  return body.alive && body.enabled && ((layerMask >> body.layer) & 1u) &&
         (!body.trigger || triggers == QueryTriggers::Include);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) const {
  if (!Finite(origin) || !Finite(direction) || glm::dot(direction, direction) == 0 ||
      std::isnan(maxDistance)) {
    Log::Warning("physics: a raycast needs a finite origin and a non-zero direction");
    return std::nullopt;
  }
  const vec3 dir = glm::normalize(direction);
  std::optional<RayHit> nearest;
  for (uint32_t slot = 0; slot < impl_->bodies_.size(); ++slot) {
    const Body& body = impl_->bodies_[slot];
    if (!Queried(body, layerMask, triggers)) continue;
    const Volume volume = body.AsVolume();
    const auto hit =
        volume.sphere ? RayIntoSphere(origin, dir, volume) : RayIntoBox(origin, dir, volume);
    if (!hit || hit->first > maxDistance) continue;
    if (nearest && nearest->distance <= hit->first) continue;
    nearest = RayHit{impl_->IdOf(slot), origin + dir * hit->first, hit->second, hit->first};
  }
  return nearest;
}

std::vector<BodyId> PhysicsWorld::SphereOverlap(glm::vec3 center, float radius, uint32_t layerMask,
                                                QueryTriggers triggers) const {
  std::vector<BodyId> found;
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) {
    Log::Warning("physics: a sphere overlap needs a finite centre and a radius of 0 or more");
    return found;
  }
  const Volume query{center, vec3(radius), true};
  for (uint32_t slot = 0; slot < impl_->bodies_.size(); ++slot) {
    const Body& body = impl_->bodies_[slot];
    if (Queried(body, layerMask, triggers) && Overlap(query, body.AsVolume())) {
      found.push_back(impl_->IdOf(slot));
    }
  }
  return found;
}

}  // namespace gf
