// Connecting the local games service of a run to its folders and its injected faults.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
class Scene;
}

// The cloud folder when --cloud is not given: "cloud" inside the data directory, so the game
// keeps one folder in the data home.
std::filesystem::path DefaultCloudFolder(const std::filesystem::path& dataDir);

// Points the scene's games service at `cloudFolder` (shared) and `dataDir` (this device's cache)
// and makes the named requests fail from the start. False with the reason when the folder
// cannot be made.
bool SetUpGamesService(gf::Scene& scene, const std::filesystem::path& cloudFolder,
                       const std::filesystem::path& dataDir, const std::vector<std::string>& faults,
                       std::string* error);

// For a window played by hand and not recorded: its frames never wait for the games service,
// whose results then arrive at whichever later frame they are ready by. Every other run keeps
// the service in lockstep with its frames, so that it plays the same way each time.
void LetGamesServiceRunFree(gf::Scene& scene);
