// The skill choice's part of the game scene: the skill manager, the three cards on the skill
// panel, the history thumbnails of the pause menu and the decline control of the one-more-skill
// question.
#pragma once

namespace gf {
class Scene;
}

// Builds into a scene that already holds "SkillPanel" (with "ResetSkillBtn"), "HistoryPanel",
// "AskOneMoreSkillPanel", "Frame", "Warp" and "BallContainer"; call it before loading finishes.
// The cube producer and the ball volley are taken from the scene when the manager starts.
void BuildSkillScene(gf::Scene& scene);
