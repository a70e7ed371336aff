#include "platform/physics/grid.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace gf::physics_internal {

// Covers the shapes' bounds; anything later found outside them lands in the border cells.
Grid::Extent Grid::FitTo(const std::vector<Shape>& shapes, float cellSize) const {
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
  Extent extent;
  extent.origin = {std::floor(world.minX - 0.5f * cell) + 0.5f * cell,
                   std::floor(world.minZ - 0.5f * cell) + 0.5f * cell};
  extent.invCell = 1 / cell;
  extent.nx = cellsAcross(world.maxX - extent.origin.x);
  extent.nz = cellsAcross(world.maxZ - extent.origin.y);
  return extent;
}

bool Grid::StandingChanged(const std::vector<Shape>& shapes, size_t standing) const {
  if (standing != standingShapes_.size()) return true;
  for (size_t i = 0; i < standing; ++i) {
    const Shape& s = shapes[i];
    const StandingShape& kept = standingShapes_[i];
    if (s.slot != kept.slot || s.flags != kept.flags || s.bounds.minX != kept.bounds.minX ||
        s.bounds.minZ != kept.bounds.minZ || s.bounds.maxX != kept.bounds.maxX ||
        s.bounds.maxZ != kept.bounds.maxZ)
      return true;
  }
  return false;
}

void Grid::Build(const std::vector<Shape>& shapes, size_t standing, float cellSize) {
  shapes_ = &shapes;
  const Extent extent = FitTo(shapes, cellSize);
  const size_t cells = static_cast<size_t>(extent.nx) * extent.nz;
  ranges_.resize(shapes.size());
  if (indices_.size() != shapes.size()) {
    indices_.resize(shapes.size());
    std::iota(indices_.begin(), indices_.end(), 0u);
  }
  const std::span<const uint32_t> all(indices_);
  // Many moving shapes (a field of marching cubes) fill most cells: one layer over every shape,
  // in slot order, then answers a query with one run a row instead of two to merge.
  whole_ = (shapes.size() - standing) * kCellsPerMoverForWhole >= cells;
  if (whole_) {
    extent_ = extent;
    for (size_t i = 0; i < shapes.size(); ++i) ranges_[i] = RangeOf(shapes[i].bounds);
    bySlot_.resize(shapes.size());
    std::merge(all.begin(), all.begin() + standing, all.begin() + standing, all.end(),
               bySlot_.begin(),
               [&](uint32_t a, uint32_t b) { return shapes[a].slot < shapes[b].slot; });
    moving_.Build(*this, bySlot_);
    built_ = false;  // the standing layer is built again once few shapes move
    found_.resize(moving_.entries.size() + moving_.large.size());
    return;
  }
  // Moving shapes near the field's ends add and drop rows at the far end of the grid; rows
  // leave every cell's place as it was, and the standing shapes lie within the old rows and
  // the new (the extent covers them), so their layer stands with its offsets run on or cut.
  const bool rebuildStanding =
      !built_ || !extent.SameColumns(extent_) || StandingChanged(shapes, standing);
  extent_ = extent;
  if (!rebuildStanding) standing_.FitRows(cells);
  for (size_t i = rebuildStanding ? 0 : standing; i < shapes.size(); ++i)
    ranges_[i] = RangeOf(shapes[i].bounds);
  if (rebuildStanding) {
    standing_.Build(*this, all.first(standing));
    standingShapes_.clear();
    for (size_t i = 0; i < standing; ++i)
      standingShapes_.push_back({shapes[i].bounds, shapes[i].slot, shapes[i].flags});
    built_ = true;
  }
  moving_.Build(*this, all.subspan(standing));
  // A query visits each entry at most once, so this bounds what it can find.
  found_.resize(standing_.entries.size() + standing_.large.size() + moving_.entries.size() +
                moving_.large.size());
  scratch_.resize(found_.size());
}

void Grid::Layer::Build(const Grid& grid, std::span<const uint32_t> order) {
  const std::vector<Shape>& shapes = *grid.shapes_;
  const size_t cells = static_cast<size_t>(grid.extent_.nx) * grid.extent_.nz;
  large.clear();
  occupied.clear();
  if (counts.size() != cells) counts.assign(cells, 0);
  for (const uint32_t i : order) {
    const CellRange range = grid.ranges_[i];
    if (range.count() > kLargeShapeCells) continue;
    for (int z = range.z0; z <= range.z1; ++z) {
      for (int x = range.x0; x <= range.x1; ++x) {
        const int c = grid.CellIndex(x, z);
        if (counts[c]++ == 0) occupied.push_back(static_cast<uint32_t>(c));
      }
    }
  }
  PlaceCellStarts(cells);
  entries.resize(cellStart.back());
  for (const uint32_t i : order) {
    const CellRange range = grid.ranges_[i];
    if (range.count() > kLargeShapeCells) {
      large.push_back({shapes[i].bounds, i, 0, 0, 0, shapes[i].flags});
      continue;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
      for (int x = range.x0; x <= range.x1; ++x) {
        // Field by field: a whole entry built aside and copied in stalls on store forwarding.
        Entry& entry = entries[counts[grid.CellIndex(x, z)]++];
        entry.bounds = shapes[i].bounds;
        entry.shape = i;
        entry.x0 = static_cast<int16_t>(range.x0);
        entry.z0 = static_cast<int16_t>(range.z0);
        entry.x = static_cast<int16_t>(x);
        entry.flags = shapes[i].flags;
      }
    }
  }
  for (uint32_t c : occupied) counts[c] = 0;
}

void Grid::Layer::FitRows(size_t cells) {
  const auto total = static_cast<uint32_t>(entries.size());
  cellStart.resize(cells + 1, total);
  assert(cellStart.back() == total);  // no entry lay in the rows cut off
}

// From the counts of the occupied cells to every cell's first entry, leaving each occupied
// cell's count as the place its next entry goes. A running sum through every cell, even for the
// game's moving layer (a dozen cells of some 400), beats sorting the few cells and filling the
// runs between them: that sort and those runs end on branches nobody can predict.
void Grid::Layer::PlaceCellStarts(size_t cells) {
  cellStart.resize(cells + 1);
  cellStart[0] = 0;
  for (size_t c = 0; c < cells; ++c) cellStart[c + 1] = cellStart[c] + counts[c];
  for (uint32_t c : occupied) counts[c] = cellStart[c];
}

void Grid::MergeRuns(uint32_t* first, size_t split, size_t count, int fromColumn) {
  const std::vector<Shape>& shapes = *shapes_;
  auto before = [&](uint32_t a, uint32_t b) {
    const int columnA = std::max(ranges_[a].x0, fromColumn);
    const int columnB = std::max(ranges_[b].x0, fromColumn);
    if (columnA != columnB) return columnA < columnB;
    return shapes[a].slot < shapes[b].slot;
  };
  uint32_t* merged = scratch_.data();
  std::merge(first, first + split, first + split, first + count, merged, before);
  std::copy(merged, merged + count, first);
}

}  // namespace gf::physics_internal
