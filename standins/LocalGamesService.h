// A real games service kept on this machine: the shared database in the cloud folder stands for
// the platform's servers, and each data directory keeps its own cache of the saved games, so two
// data directories that share one cloud folder behave like two devices of one account. The
// database work runs on the service's own thread; results are delivered through the engine's
// frames, always on the main thread, always at a later frame and in the order asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "services/GamesService.h"
#include "standins/CloudStore.h"
#include "standins/ServiceWorker.h"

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
  static constexpr size_t kMaxSavedGameBytes = games::CloudStore::kMaxSaveBytes;

  LocalGamesService();
  ~LocalGamesService() override;

  // Where the shared database and this device's cache live; set before the scene starts.
  // Without a cloud folder the service is offline and every sign-in fails.
  void Configure(std::filesystem::path cloudFolder, std::filesystem::path deviceFolder);
  // With lockstep on, a frame first waits for the work asked for in earlier frames, unless that
  // work waits for another process's lock: results then arrive at the same frame in every run
  // of one script, which replays and the bot rely on. Off, a frame never waits.
  bool lockstep = true;

  Faults faults;
  std::string playerName = "Player";
  // How long a request waits for another device's write to the shared copy.
  int busyTimeoutMs = games::CloudStore::kDefaultBusyTimeoutMs;
  std::string leaderboardId;  // the board the leaderboard screen shows
  LeaderboardScreen* screen = nullptr;

  // What the shared copy holds now (absent: never written, or no cloud folder). These two only
  // read: they create and change nothing. With lockstep on, they first wait as a frame does.
  std::optional<games::Bytes> SharedSave(const std::string& name);
  // The best score this account has reported to `board`, if any.
  std::optional<int64_t> ReportedBest(const std::string& board);
  int pendingCount() const { return static_cast<int>(pending_.size()); }

  // games::GamesService
  void InitializeAndActivate(const games::Config& config) override;
  bool IsSignedIn() const override { return signedIn_; }
  void SignIn(std::function<void(bool)> done) override;
  void SignOut() override;
  void ReportScore(int64_t score, const std::string& leaderboardId, const std::string& scoreTag,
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
  // What a request's work found, handed from the service's thread to the main thread.
  struct Outcome {
    bool ok = false;
    int64_t account = 0;
    games::SavedGameStatus status = games::SavedGameStatus::Success;
    games::SavedCopy copy;
    std::vector<games::ScoreEntry> players, runs;  // the leaderboard, when asked for
    std::vector<std::string> notes;                // for the debug log
    std::vector<std::string> warnings;             // for the player's log, always
  };
  struct Slot {
    Outcome outcome;
    std::atomic<bool> ready = false;
  };
  struct Pending {
    uint64_t frame;
    std::shared_ptr<Slot> slot;
    std::function<void(Outcome&)> deliver;
  };
  struct OpenGame {
    std::string name;
    games::SavedCopy copy;
  };
  // What only the service's thread touches.
  struct Stores {
    std::filesystem::path cloudFolder, deviceFolder;
    std::unique_ptr<games::CloudStore> shared, cache;
    int64_t account = 0;
  };

  // Runs `work` on the service's thread (none: nothing to look up), then `deliver` on the main
  // thread at a later frame. `work` touches only `db_` and what it captured by value.
  void Ask(std::function<void(Outcome&)> work, std::function<void(Outcome&)> deliver);
  ServiceWorker& worker();
  void Note(const std::string& text) const;
  // These run on the service's thread.
  bool OpenStores(int busyTimeoutMs, const std::string& player, Outcome& out, std::string* error);
  // Tells the worker when a request starts waiting for another process's lock.
  games::CloudStore::LockWait LockWaitNotice();
  std::unique_ptr<games::CloudStore> OpenCache(int busyTimeoutMs, Outcome& out, std::string* error);
  games::SavedGameStatus Reconcile(const std::string& name, games::DataSource source,
                                   games::ConflictResolution rule, Outcome& out);
  games::SavedGameStatus Commit(const std::string& name, games::SavedCopy next, Outcome& out);
  void KeepInCache(const std::string& name, const games::SavedCopy& copy, Outcome& out);
  void ReadLeaderboard(const std::string& board, Outcome& out);

  OpenGame* Find(const games::SavedGameHandle& handle);
  std::unique_ptr<games::CloudStore> OpenSharedToRead();

  std::filesystem::path cloudFolder_;
  std::filesystem::path deviceFolder_;
  bool initialised_ = false;
  bool debugLog_ = false;
  bool signedIn_ = false;
  // The leaderboard as last read, shown at once when the screen opens.
  std::vector<games::ScoreEntry> players_, runs_;
  int64_t account_ = 0;
  unsigned generation_ = 0;  // counts the changes of folders
  std::deque<Pending> pending_;
  std::map<uint64_t, OpenGame> open_;  // by handle id, oldest first
  uint64_t nextHandle_ = 1;
  Stores db_;
  std::unique_ptr<ServiceWorker> worker_;  // last: it stops, finishing its work, before the rest
};
