/*
 * Gathers the state of the local games and advertising services, the opened links and the device's
 * vibrations into one JSON object, and sets which games requests fail. The services are looked up
 * in the scene at each call. A scene without them still gets a report with all its keys, but
 * cannot have faults set.
 */
#include "app/ServicesState.h"

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/links.h"
#include "platform/scene.h"
#include "platform/utf8.h"
#include "services/GPGSManager.h"
#include "standins/LeaderboardScreen.h"
#include "standins/LocalAds.h"
#include "standins/LocalGamesService.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

ordered_json LinesJson(const std::vector<LeaderboardScreen::Line>& lines) {
  ordered_json out = ordered_json::array();
  for (const auto& line : lines) out.push_back({{"text", line.text}, {"own", line.own}});
  return out;
}

// Null stands alike for no service, no screen and a screen not shown.
ordered_json ScreenJson(const LocalGamesService* games) {
  if (!games || !games->screen || !games->screen->shown()) return nullptr;
  return {{"players", LinesJson(games->screen->players())},
          {"runs", LinesJson(games->screen->runs())}};
}

}  // namespace

ordered_json ServicesJson(gf::Scene& scene) {
  auto* games = scene.FindComponent<LocalGamesService>();
  ordered_json out;
  out["signedIn"] = games && games->IsSignedIn();
  // Set to null first, so both keys are present, and in this order, even when there is nothing to
  // report.
  out["cloudText"] = nullptr;
  out["leaderboard"] = nullptr;
  if (games) {
    // The save is raw bytes, while JSON text must be UTF-8, hence the pass through ValidUtf8.
    if (auto bytes = games->SharedSave(GPGSManager::kSaveName))
      out["cloudText"] = gf::ValidUtf8(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (auto best = games->ReportedBest(games->leaderboardId)) out["leaderboard"] = *best;
  }
  out["leaderboardScreen"] = ScreenJson(games);
  const auto* ads = scene.FindComponent<LocalAds>();
  out["banner"] = ads && ads->bannerShown();
  out["openedUrls"] = scene.links().opened();
  out["vibrations"] = scene.device().vibrations();
  return out;
}

bool SetGamesBehaviour(gf::Scene& scene, const json& command, std::string* error) {
  auto* games = scene.FindComponent<LocalGamesService>();
  if (!games) {
    *error = "this scene has no games service";
    return false;
  }
  // Works on a copy, stored only once every switch has passed, so a bad later argument leaves the
  // service as it was. Faults not named keep their setting.
  LocalGamesService::Faults faults = games->faults;
  struct Switch {
    const char* key;
    bool* fault;
    bool failsWhen;  // the argument's value that makes the request fail
  };
  // `signIn` reads the other way round: false equals its failsWhen, so refuseSignIn becomes true,
  // while `failOpen` must be true to fail.
  const Switch switches[] = {{"signIn", &faults.refuseSignIn, false},
                             {"failOpen", &faults.failOpen, true},
                             {"failRead", &faults.failRead, true},
                             {"failCommit", &faults.failCommit, true}};
  for (const Switch& s : switches) {
    auto it = command.find(s.key);
    if (it == command.end()) continue;
    if (!it->is_boolean()) {
      *error = std::string("\"") + s.key + "\" takes true or false";
      return false;
    }
    *s.fault = it->get<bool>() == s.failsWhen;
  }
  games->faults = faults;
  return true;
}
