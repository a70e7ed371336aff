// What play shows and sounds so the player feels it, beyond the game's own looks: the warning
// as a cube comes near the red line, and the mark over the cube that ended a game.
#pragma once

namespace gf {
class Scene;
}

// Needs the stage and the interface built.
void BuildPlayFeedback(gf::Scene& scene);
