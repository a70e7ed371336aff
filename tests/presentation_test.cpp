// Effects that return themselves to the pool.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/pool.h"
#include "presentation/AutoDespawn.h"

namespace {

void Frames(gf::Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
}

TEST(AutoDespawnTest, EffectGoesBackOneSecondAfterEachSpawnAndOnlyForThatSpawn) {
  gf::Engine engine;
  engine.StartScene();
  const gf::Template effect{"Burst", [](gf::GameObject& o) { o.AddComponent<AutoDespawn>(); }};
  gf::Pool& pool = engine.scene().pool();

  gf::PoolHandle first = pool.Spawn(effect, {0, 0, 0});
  Frames(engine, 59);
  EXPECT_TRUE(first);
  Frames(engine, 1);
  EXPECT_FALSE(first);

  // Despawned early by someone else and spawned again: the first life's call must not end the
  // second life early.
  gf::PoolHandle second = pool.Spawn(effect, {0, 0, 0});
  Frames(engine, 30);
  pool.Despawn(*second.get());
  gf::PoolHandle third = pool.Spawn(effect, {0, 0, 0});
  EXPECT_EQ(pool.CopiesOf("Burst"), 1);
  Frames(engine, 45);  // 1.25 s after the second spawn
  EXPECT_TRUE(third);
  Frames(engine, 15);  // 1 s after the third spawn
  EXPECT_FALSE(third);
}

}  // namespace
