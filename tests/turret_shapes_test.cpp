// The seven turret models: each has a base and a head, and no two heads look alike.
#include <gtest/gtest.h>

#include <string>

#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"

namespace {

using gf::desktop::Shape;

// Gives null for a name the look has no shape for, so a result must be checked before it is
// dereferenced.
const Shape* FindShape(const std::string& name) {
  return GameLook().FindShape(name);
}

// Compares part by part in order: two shapes made of the same parts listed in a different order
// count as different looks.
bool SameLook(const Shape& a, const Shape& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].prim != b[i].prim || a[i].color != b[i].color || a[i].local != b[i].local)
      return false;
  return true;
}

TEST(TurretShapesTest, SevenTurretsEachWithABaseAndAHeadOfItsOwn) {
  for (int t = 0; t < 7; ++t) {
    const std::string n = std::to_string(t);
    ASSERT_NE(FindShape("turret" + n + "base"), nullptr) << t;
    ASSERT_NE(FindShape("Turret" + n + "Head"), nullptr) << t;  // names ignore case
    // Each pair is compared once, 21 pairs for seven turrets. Turret u was asserted to exist in an
    // earlier pass, so dereferencing its shapes here cannot hit a null.
    for (int u = 0; u < t; ++u) {
      EXPECT_FALSE(SameLook(*FindShape("turret" + n + "head"),
                            *FindShape("turret" + std::to_string(u) + "head")))
          << t << " and " << u;
      EXPECT_FALSE(SameLook(*FindShape("turret" + n + "base"),
                            *FindShape("turret" + std::to_string(u) + "base")))
          << t << " and " << u;
    }
  }
  // Near misses: a number past the last turret, a missing or unknown part, a negative number and a
  // padded zero.
  for (const char* name : {"turret7base", "turret0", "turret0body", "turret-1head", "turret00head"})
    EXPECT_EQ(FindShape(name), nullptr) << name;
}

}  // namespace
