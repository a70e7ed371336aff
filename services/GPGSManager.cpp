/*
 * Passes sign-in, score reports and the cloud copy of the best score on to the games service.
 * Saving and loading are chains of callbacks, open then read, with a commit at the end of a save,
 * and each step starts from the completion of the one before. Both raise isProcessing for the
 * length of their chain: a new load is refused while it is set, and the load coroutine waits for
 * it to fall. They also share loadedData, the last text saved or read.
 */
#include "services/GPGSManager.h"

#include <chrono>
#include <random>

#include "game/DataManager.h"
#include "game/GameData.h"
#include "platform/log.h"
#include "platform/utf8.h"

using games::SavedGameHandle;
using games::SavedGameStatus;
using gf::Log;

namespace {
constexpr auto kSource = games::DataSource::ReadCacheOrNetwork;
constexpr auto kRule = games::ConflictResolution::UseLongestPlaytime;
// How often a save starts again when another device commits between its open and its commit.
constexpr int kCommitTries = 4;
}  // namespace

GPGSManager& GPGSManager::Instance() {
  return gf::Scene::Current().Instance<GPGSManager>("Games Service");
}

// Wraps a callback with a reference to this manager's game object and tests it when the completion
// arrives. If the object is gone the call is dropped, so the captured `this` is not touched.
// Callbacks that use members need this wrapper, since the service answers in a later frame.
template <class F>
auto GPGSManager::Guarded(F call) {
  return [ref = gameObject().ref(), call = std::move(call)](auto&&... args) mutable {
    if (ref) call(std::forward<decltype(args)>(args)...);
  };
}

void GPGSManager::Awake() {
  bLogin = false;
  if (service) service->InitializeAndActivate({.savedGames = true, .debugLog = true});
}

void GPGSManager::Start() {
  SignInGPGS();
}

// A missing service counts as not signed in, so code behind this check may use `service` without
// testing it again.
bool GPGSManager::isAuthenticated() const {
  return service && service->IsSignedIn();
}

void GPGSManager::SignInGPGS() {
  Log::Info("로그인 시도");
  if (isAuthenticated() || !service) {
    if (!service) Log::Info("Sign in Failed!");
    return;
  }
  service->SignIn(Guarded([this](bool success) {
    if (!success) {
      Log::Info("Sign in Failed!");
      return;
    }
    bLogin = true;
    // Only a first execution goes on to load data here; otherwise a successful sign-in just sets
    // bLogin.
    if (DataManager::Instance().gameData().isFirstExecute) DataManager::Instance().LoadAndSetData();
  }));
}

void GPGSManager::SignOutGPGS() {
  if (isAuthenticated()) service->SignOut();
}

void GPGSManager::CheckAuth() {
  Log::Info(std::string("Auth: ") + (isAuthenticated() ? "True" : "False"));
}

std::string GPGSManager::RunTag(std::optional<unsigned> game) {
  // Reports of one game reuse its tag. If game 3 reports twice, both carry the same tag, and a
  // report for game 4 then replaces it. The empty test matters because taggedGame_ starts at 0:
  // without it a first game numbered 0 would get an empty tag.
  if (game && !runTag_.empty() && *game == taggedGame_) return runTag_;
  // Unique across app runs and devices; it names a run and never takes part in play.
  std::random_device random;
  std::string tag = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count()) +
                    "-" + std::to_string(random());
  // A report without a game leaves the stored tag alone, so a game's later reports still find
  // theirs.
  if (game) {
    runTag_ = tag;
    taggedGame_ = *game;
  }
  return tag;
}

void GPGSManager::ReportBestScore(int score, std::optional<unsigned> game) {
  if (!service) {
    Log::Info("Report Failed!");
    return;
  }
  // This callback needs no guard: it captures nothing and only logs.
  service->ReportScore(score, leaderboardId, RunTag(game), [](bool success) {
    if (!success) Log::Info("Report Failed!");
  });
}

void GPGSManager::ShowLeaderboardUI() {
  if (service) service->ShowLeaderboardUI();
}

void GPGSManager::SaveToCloud(const std::string& dataToSave) {
  if (!isAuthenticated()) {
    Log::Info("Not logged in or Something wrong! Failed Save to cloud server");
    return;
  }
  Log::Info("the Data is Saved to cloud!");
  loadedData = dataToSave;
  isProcessing = true;
  CommitLarger(dataToSave, kCommitTries);
}

// The commit writes the text of this save, even if a load meanwhile changed `loadedData`, unless
// the saved game already holds a higher best score, which stays.
void GPGSManager::CommitLarger(const std::string& dataToSave, int tries) {
  // The callbacks capture the text by value because they run after this call has returned. Each
  // path that ends the chain must clear isProcessing, or later loads would be refused.
  service->OpenSavedGame(
      kSaveName, kSource, kRule,
      Guarded([this, dataToSave, tries](SavedGameStatus status, SavedGameHandle handle) {
        if (status != SavedGameStatus::Success) {
          Log::Warning(std::string("Error opening Saved Game") + games::StatusName(status));
          isProcessing = false;
          return;
        }
        service->ReadSavedGame(
            handle,
            Guarded([this, dataToSave, tries, handle](SavedGameStatus read, games::Bytes stored) {
              if (read != SavedGameStatus::Success) {
                // Without the stored copy the larger score is unknown; the next save tries again.
                Log::Warning(std::string("Error reading Saved Game") + games::StatusName(read));
                isProcessing = false;
                return;
              }
              // The stored text is empty when the saved game was never written.
              const std::string text = LargerBestScoreText(BytesToString(stored), dataToSave);
              service->CommitSavedGame(
                  handle, {}, StringToBytes(text),
                  Guarded([this, dataToSave, tries](SavedGameStatus committed, SavedGameHandle) {
                    // Starting again from the open reads the other device's new score before
                    // comparing. With 4 tries the count runs 4, 3, 2, 1, and a conflict on the
                    // last is logged as an error. isProcessing stays set between tries.
                    if (committed == SavedGameStatus::Conflict && tries > 1)
                      return CommitLarger(dataToSave, tries - 1);
                    if (committed != SavedGameStatus::Success)
                      Log::Warning(std::string("Error Saving") + games::StatusName(committed));
                    isProcessing = false;
                  }));
            }));
      }));
}

// A refused load never calls `afterLoadAction`, so a caller must not wait for it.
void GPGSManager::LoadFromCloud(AfterLoad afterLoadAction) {
  if (!isAuthenticated() || isProcessing) {
    Log::Info("로그인이 안되어 있거나 isProcessing 값이 true임");
    return;
  }
  StartTask(LoadFromCloudRoutin(std::move(afterLoadAction)));
}

gf::Task GPGSManager::LoadFromCloudRoutin(AfterLoad afterLoadAction) {
  isProcessing = true;
  loadDelivered_ = false;
  Log::Info("Loading game progress from the cloud.");
  service->OpenSavedGame(
      kSaveName, kSource, kRule, Guarded([this](SavedGameStatus status, SavedGameHandle handle) {
        if (status != SavedGameStatus::Success) {
          Log::Warning(std::string("Error opening Saved Game") + games::StatusName(status));
          isProcessing = false;
          return;
        }
        service->ReadSavedGame(
            handle, Guarded([this](SavedGameStatus read, games::Bytes data) {
              if (read == SavedGameStatus::Success) {
                ProcessCloudData(data);
                // Set before isProcessing falls, so the action that follows the wait sees the
                // right answer.
                loadDelivered_ = true;
              } else {
                Log::Warning(std::string("Error reading Saved Game") + games::StatusName(read));
              }
              isProcessing = false;
            }));
      }));
  while (isProcessing) co_await gf::NextFrame{};
  // Runs after a failed load too, with whatever text was held before. If an earlier save left
  // "120" and the open fails, the action receives "120" while loadDelivered() is false.
  afterLoadAction(loadedData);
}

games::Bytes GPGSManager::StringToBytes(const std::string& text) {
  return games::Bytes(text.begin(), text.end());
}

std::string GPGSManager::BytesToString(const games::Bytes& bytes) {
  // The length is passed explicitly because the bytes carry no terminating zero.
  return gf::ValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void GPGSManager::ProcessCloudData(const games::Bytes& cloudData) {
  // An empty saved game leaves loadedData as it was, yet the load still counts as delivered.
  if (cloudData.empty()) {
    Log::Info("No Data saved to the cloud");
    return;
  }
  loadedData = BytesToString(cloudData);
}
