// A real games service kept on this machine: the shared database in the cloud folder stands for
// the platform's servers, and each data directory keeps its own cache of the saved games, so two
// data directories that share one cloud folder behave like two devices of one account. Results
// are delivered through the engine's frames: always on the main thread, always at a later frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "services/GamesService.h"
#include "standins/CloudStore.h"

class LeaderboardScreen;

class LocalGamesService : public gf::Behaviour, public games::GamesService {
 public:
  // Failures a test or a script asks for; each makes its request fail from then on.
  struct Faults {
    bool refuseSignIn = false;
    bool failOpen = false;
    bool failRead = false;
    bool failCommit = false;
  };

  // The biggest saved game the service takes.
  static constexpr size_t kMaxSavedGameBytes = 3 * 1024 * 1024;

  // Where the shared database and this device's cache live; set before the scene starts.
  // Without a cloud folder the service is offline and every sign-in fails.
  void Configure(std::filesystem::path cloudFolder, std::filesystem::path deviceFolder);

  Faults faults;
  std::string playerName = "Player";
  // How long a request waits for another device's write to the shared copy.
  int busyTimeoutMs = games::CloudStore::kDefaultBusyTimeoutMs;
  std::string leaderboardId;  // the board the leaderboard screen shows
  LeaderboardScreen* screen = nullptr;

  // What the shared copy holds now (absent: never written, or no cloud folder).
  std::optional<games::Bytes> SharedSave(const std::string& name);
  // The best score this account has reported to `board`, if any.
  std::optional<int64_t> ReportedBest(const std::string& board);
  int pendingCount() const { return static_cast<int>(pending_.size()); }

  // games::GamesService
  void InitializeAndActivate(const games::Config& config) override;
  bool IsSignedIn() const override { return signedIn_; }
  void SignIn(std::function<void(bool)> done) override;
  void SignOut() override;
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   std::function<void(bool)> done) override;
  void ShowLeaderboardUI() override;
  void OpenSavedGame(
      const std::string& name, games::DataSource source, games::ConflictResolution rule,
      std::function<void(games::SavedGameStatus, games::SavedGameHandle)> done) override;
  void ReadSavedGame(const games::SavedGameHandle& handle,
                     std::function<void(games::SavedGameStatus, games::Bytes)> done) override;
  void CommitSavedGame(
      const games::SavedGameHandle& handle, const games::SavedGameChange& change,
      games::Bytes bytes,
      std::function<void(games::SavedGameStatus, games::SavedGameHandle)> done) override;

  // Delivers the results asked for in earlier frames.
  void Update() override;

 private:
  struct Pending {
    uint64_t frame;
    std::function<void()> deliver;
  };
  struct OpenGame {
    std::string name;
    games::SavedCopy copy;
  };

  void Post(std::function<void()> deliver);
  void Note(const std::string& text) const;
  bool OpenStores(std::string* error);
  games::SavedGameStatus Reconcile(const std::string& name, games::DataSource source,
                                   games::ConflictResolution rule, games::SavedCopy* copy);
  void KeepInCache(const std::string& name, const games::SavedCopy& copy);
  OpenGame* Find(const games::SavedGameHandle& handle);

  std::filesystem::path cloudFolder_;
  std::filesystem::path deviceFolder_;
  bool initialised_ = false;
  bool debugLog_ = false;
  bool signedIn_ = false;
  int64_t account_ = 0;
  std::unique_ptr<games::CloudStore> shared_;
  std::unique_ptr<games::CloudStore> cache_;
  std::vector<Pending> pending_;
  std::map<uint64_t, OpenGame> open_;  // by handle id, oldest first
  uint64_t nextHandle_ = 1;
};
