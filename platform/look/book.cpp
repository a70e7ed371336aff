/*
 * Finds a kind by scanning for its tag and a shape through stored positions, so Index must run
 * again whenever the shapes change.
 */
#include "platform/look/book.h"

#include "platform/utf8.h"

namespace gf::look {

Comfort& CurrentComfort() {
  static Comfort comfort;
  return comfort;
}

void LookBook::Index() {
  shapeIndex_.clear();
  // emplace keeps the first entry: of "Cube" and "cube", the earlier shape wins.
  for (size_t i = 0; i < shapes.size(); ++i) shapeIndex_.emplace(AsciiLower(shapes[i].name), i);
}

const KindLook* LookBook::Kind(std::string_view tag) const {
  // A handful of kinds: a scan beats hashing the tag.
  if (tag.empty()) return nullptr;
  for (const KindLook& kind : kinds)
    if (kind.tag == tag) return &kind;
  return nullptr;
}

const Shape* LookBook::FindShape(std::string_view name) const {
  const auto found = shapeIndex_.find(AsciiLower(name));
  // Points into `shapes`, so it dangles once that vector reallocates.
  return found == shapeIndex_.end() ? nullptr : &shapes[found->second].shape;
}

}  // namespace gf::look
