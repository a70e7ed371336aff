/*
 * Applies a run's folders, injected faults and pacing to the LocalGamesService component found in
 * the scene, and does nothing where the scene has none.
 */
#include "app/GamesSetup.h"

#include "platform/scene.h"
#include "platform/storage.h"
#include "standins/LocalGamesService.h"

std::filesystem::path DefaultCloudFolder(const std::filesystem::path& dataDir) {
  return dataDir / "cloud";
}

bool SetUpGamesService(gf::Scene& scene, const std::filesystem::path& cloudFolder,
                       const std::filesystem::path& dataDir, const std::vector<std::string>& faults,
                       std::string* error) {
  auto* service = scene.FindComponent<LocalGamesService>();
  // A scene without the service counts as success, and no cloud folder is made for it.
  if (!service) return true;
  // Comes before Configure, so that a folder that cannot be made leaves the service as it was.
  if (!gf::EnsureDirectory(cloudFolder, error)) return false;
  service->Configure(cloudFolder, dataDir);
  for (const std::string& fault : faults) {
    LocalGamesService::Faults& f = service->faults;
    if (fault == "signin") f.refuseSignIn = true;
    if (fault == "open") f.failOpen = true;
    if (fault == "read") f.failRead = true;
    if (fault == "commit") f.failCommit = true;
  }
  return true;
}

void LetGamesServiceRunFree(gf::Scene& scene) {
  if (auto* service = scene.FindComponent<LocalGamesService>()) service->lockstep = false;
}
