#include "platform/physics/grid.h"

namespace gf::physics_internal {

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

}  // namespace gf::physics_internal
