// The broadphase: a uniform grid over the play plane, and the shapes it holds.
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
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

// A uniform grid over the plane in two layers: the shapes that stand still (walls, fixed
// triggers), kept from step to step while they and the grid's extent stay as they were, and the
// moving ones, rebuilt each step. Each layer is one flat array of cell entries (a counting sort),
// so a build allocates nothing once the vectors have grown to the scene. Each entry holds its
// shape's bounds, so a query scans memory in order instead of chasing shapes.
//
// A query finds shapes in the order one grid over all of them would: row by row, cell by cell,
// and within a cell by body slot. That order settles ties between equal contacts, so it must not
// change with the layers.
class Grid {
 public:
  // `shapes` holds the standing shapes first, `standing` of them, each part in slot order.
  void Build(const std::vector<Shape>& shapes, size_t standing, float cellSize);
  // Every shape whose bounds overlap `query`, each once; valid until the next query.
  std::span<const uint32_t> Gather(const Aabb2& query);
  // Calls visit(shapeA, shapeB) at least once for every pair of shapes, one of them moving,
  // whose bounds overlap and whose flags pass `wanted(flagsA, flagsB)`.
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
  struct Layer {
    std::vector<uint32_t> cellStart;  // nx * nz + 1 offsets into entries
    std::vector<uint32_t> counts;     // per cell, zero between builds
    std::vector<Entry> entries;
    std::vector<Entry> large;
    std::vector<uint32_t> occupied;  // the cells holding an entry, each once
    // Of the shapes in `order`, which lists them in slot order.
    void Build(const Grid& grid, std::span<const uint32_t> order);
    void PlaceCellStarts(size_t cells);
    // The same entries over a grid of another number of rows, none of them holding one.
    void FitRows(size_t cells);
  };
  // With a moving shape for every this many cells or more, one layer holds every shape.
  static constexpr size_t kCellsPerMoverForWhole = 4;
  struct Extent {
    vec2 origin{0};
    float invCell = 1;
    int nx = 1;
    int nz = 1;
    bool SameColumns(const Extent& other) const {
      return origin == other.origin && invCell == other.invCell && nx == other.nx;
    }
  };
  // What the standing layer was built from: while it is the same, the layer stands.
  struct StandingShape {
    Aabb2 bounds;
    uint32_t slot;
    uint8_t flags;
  };

  CellRange RangeOf(const Aabb2& box) const;
  int CellIndex(int x, int z) const { return z * extent_.nx + x; }
  Extent FitTo(const std::vector<Shape>& shapes, float cellSize) const;
  bool StandingChanged(const std::vector<Shape>& shapes, size_t standing) const;
  size_t GatherWhole(const Aabb2& query, const CellRange& range, const OverlapTest& overlaps);
  size_t GatherSplit(const Aabb2& query, const CellRange& range, const OverlapTest& overlaps);
  // Appends what `layer` holds in row `z` of `range` overlapping `query`, each shape once.
  size_t GatherRow(const Layer& layer, int z, const CellRange& range, const OverlapTest& overlaps,
                   uint32_t* out, size_t count) const;
  // Merges two runs of found shapes, each in the order of (the first column of theirs at or past
  // `fromColumn`, slot), into that order.
  void MergeRuns(uint32_t* first, size_t split, size_t count, int fromColumn);
  template <typename Wanted, typename Visit>
  void PairsInCell(int x, int z, Wanted& wanted, Visit& visit) const;

  const std::vector<Shape>* shapes_ = nullptr;
  Extent extent_;
  Layer standing_;
  Layer moving_;
  std::vector<StandingShape> standingShapes_;
  bool built_ = false;
  bool whole_ = false;  // every shape is in the moving layer, the standing one is not used
  std::vector<CellRange> ranges_;  // per shape
  std::vector<uint32_t> indices_;  // 0, 1, 2, ...: the layers' shapes when split
  std::vector<uint32_t> bySlot_;   // every shape in slot order, for the whole layer
  std::vector<uint32_t> found_;
  std::vector<uint32_t> scratch_;
};

// Forced inline: it runs for every query, and as a call it cost a tenth of a step.
[[gnu::always_inline]] inline Grid::CellRange Grid::RangeOf(const Aabb2& box) const {
  // Clamped first, so truncation is a floor; std::floor would be a library call here.
  auto cell = [this](float v, float origin, int n) {
    return static_cast<int>(
        std::clamp((v - origin) * extent_.invCell, 0.f, static_cast<float>(n - 1)));
  };
  return {
      cell(box.minX, extent_.origin.x, extent_.nx), cell(box.minZ, extent_.origin.y, extent_.nz),
      cell(box.maxX, extent_.origin.x, extent_.nx), cell(box.maxZ, extent_.origin.y, extent_.nz)};
}

// The cells of one row of the range lie side by side in a layer's entries, so each row is one
// run. What a query rejects it still writes, then does not count: no branch to mispredict per
// entry. A shape over several cells of the range is taken only in the first of them, the cell
// where the two ranges first meet; it also comes first in this scan.
[[gnu::always_inline]] inline size_t Grid::GatherRow(const Layer& layer, int z,
                                                     const CellRange& range,
                                                     const OverlapTest& overlaps, uint32_t* out,
                                                     size_t count) const {
  const Entry* entry = layer.entries.data() + layer.cellStart[CellIndex(range.x0, z)];
  const Entry* const last = layer.entries.data() + layer.cellStart[CellIndex(range.x1, z) + 1];
  for (; entry < last; ++entry) {
    out[count] = entry->shape;
    // Summed as integers: three bits and-ed together, where && would branch on each.
    count += static_cast<uint32_t>(overlaps(entry->bounds)) &
             static_cast<uint32_t>(entry->x == std::max<int>(entry->x0, range.x0)) &
             static_cast<uint32_t>(z == std::max<int>(entry->z0, range.z0));
  }
  return count;
}

// Forced inline for the same reason as RangeOf: it runs once or twice for every ball.
[[gnu::always_inline]] inline std::span<const uint32_t> Grid::Gather(const Aabb2& wanted) {
  const Aabb2 query = wanted;  // a local copy: the stores into found_ could alias a reference
  const CellRange range = RangeOf(query);
  const OverlapTest overlaps(query);
  const size_t count =
      whole_ ? GatherWhole(query, range, overlaps) : GatherSplit(query, range, overlaps);
  assert(count <= found_.size());
  return {found_.data(), count};
}

// One run a row, then the large shapes, already in slot order.
[[gnu::always_inline]] inline size_t Grid::GatherWhole(const Aabb2& query, const CellRange& range,
                                                       const OverlapTest& overlaps) {
  uint32_t* out = found_.data();
  size_t count = 0;
  for (int z = range.z0; z <= range.z1; ++z)
    count = GatherRow(moving_, z, range, overlaps, out, count);
  for (const Entry& entry : moving_.large) {
    out[count] = entry.shape;
    count += Overlap(entry.bounds, query);
  }
  return count;
}

// Two runs a row, merged where both found something. Most rows hold no moving shape, and then
// the standing layer's run is already in order.
[[gnu::always_inline]] inline size_t Grid::GatherSplit(const Aabb2& query, const CellRange& range,
                                                       const OverlapTest& overlaps) {
  uint32_t* out = found_.data();
  size_t count = 0;
  for (int z = range.z0; z <= range.z1; ++z) {
    const size_t rowStart = count;
    count = GatherRow(standing_, z, range, overlaps, out, count);
    const size_t split = count;
    count = GatherRow(moving_, z, range, overlaps, out, count);
    if (split != rowStart && split != count)
      MergeRuns(out + rowStart, split - rowStart, count - rowStart, range.x0);
  }
  const size_t largeStart = count;
  for (const Entry& entry : standing_.large) {
    out[count] = entry.shape;
    count += Overlap(entry.bounds, query);
  }
  const size_t largeSplit = count;
  for (const Entry& entry : moving_.large) {
    out[count] = entry.shape;
    count += Overlap(entry.bounds, query);
  }
  // Large shapes come last, by slot alone: past every column.
  if (largeSplit != largeStart && largeSplit != count)
    MergeRuns(out + largeStart, largeSplit - largeStart, count - largeStart,
              std::numeric_limits<int>::max());
  return count;
}

// Pairs within one cell, each pair taken only in the cell where the two shapes' ranges first
// meet: two moving shapes, and a moving one with a standing one (two standing shapes never
// make a pair anybody asks for).
template <typename Wanted, typename Visit>
void Grid::PairsInCell(int x, int z, Wanted& wanted, Visit& visit) const {
  const int c = CellIndex(x, z);
  const uint32_t end = moving_.cellStart[c + 1];
  const uint32_t standingBegin = whole_ ? 0 : standing_.cellStart[c];
  const uint32_t standingEnd = whole_ ? 0 : standing_.cellStart[c + 1];
  for (uint32_t i = moving_.cellStart[c]; i < end; ++i) {
    const Entry& a = moving_.entries[i];
    auto consider = [&](const Entry& b) {
      if (!wanted(a.flags, b.flags)) return;
      if (x != std::max(a.x0, b.x0) || z != std::max(a.z0, b.z0)) return;
      if (Overlap(a.bounds, b.bounds)) visit(a.shape, b.shape);
    };
    for (uint32_t j = i + 1; j < end; ++j) consider(moving_.entries[j]);
    for (uint32_t j = standingBegin; j < standingEnd; ++j) consider(standing_.entries[j]);
  }
}

// A large shape is paired through a query over its bounds instead, and may meet another large
// one twice; the callers' pair sets drop such repeats.
template <typename Wanted, typename Visit>
void Grid::ForEachPair(Wanted wanted, Visit visit) {
  for (uint32_t c : moving_.occupied) {
    const int cell = static_cast<int>(c);
    PairsInCell(cell % extent_.nx, cell / extent_.nx, wanted, visit);
  }
  for (const Layer* layer : {&standing_, &moving_}) {
    if (whole_ && layer == &standing_) continue;
    for (const Entry& a : layer->large) {
      for (uint32_t b : Gather(a.bounds)) {
        if (b != a.shape && wanted(a.flags, (*shapes_)[b].flags)) visit(a.shape, b);
      }
    }
  }
}

}  // namespace gf::physics_internal
