// The broadphase: a uniform grid over the play plane, and the shapes it holds.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/plane.h"

namespace gf::physics_internal {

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
      // Summed as integers: three bits and-ed together, where && would branch on each.
      count += static_cast<uint32_t>(overlaps(entry->bounds)) &
               static_cast<uint32_t>(entry->x == std::max<int>(entry->x0, range.x0)) &
               static_cast<uint32_t>(z == std::max<int>(entry->z0, range.z0));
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

}  // namespace gf::physics_internal
