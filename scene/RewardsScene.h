// The rewards' part of the game scene: the advertising stand-in with its banner strip and its
// full-screen advertisement, the reward manager, and the controls that ask for a reward (the
// continue, the refresh of the offered skills and the one-more-skill offer).
#pragma once

namespace gf {
class Scene;
}

// Builds into a scene that already holds the "Canvas", "ContinueButton", "ResetSkillBtn",
// "AskOneMoreSkillPanel" and "BallPoolManager"; call it last, so that the advertisement is
// drawn over everything, and before loading finishes.
void BuildRewardsScene(gf::Scene& scene);
