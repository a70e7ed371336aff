// The online services as the scenario runner reports them, and the `games` command that sets the
// local games service's behaviour.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace gf {
class Scene;
}

// `signedIn`, `cloudText`, `leaderboard`, `leaderboardScreen`, `banner` and `openedUrls`.
nlohmann::ordered_json ServicesJson(gf::Scene& scene);

// Applies the `games` command's optional bools `signIn`, `failOpen`, `failRead`, `failCommit`;
// false with a message (and nothing changed) when one is not a bool or there is no service.
bool SetGamesBehaviour(gf::Scene& scene, const nlohmann::json& command, std::string* error);
