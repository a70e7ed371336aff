// What play shows and sounds so the player feels it, beyond the game's own looks: the warning
// as a cube comes near the red line.
#pragma once

namespace gf {
class Scene;
}

// Needs the stage and the interface built.
void BuildPlayFeedback(gf::Scene& scene);
