// The games service as the game sees it: sign-in, one leaderboard and named cloud saved games.
// The service lies outside the game; this is all the game asks of it. Every completion is
// delivered on the main thread at a later frame, never inside the call that asked for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace games {

using Bytes = std::vector<uint8_t>;

// How a saved-game request ended.
enum class SavedGameStatus {
  Success,
  NotAuthenticated,
  TimedOut,
  InternalError,
  BadHandle,
  TooLarge,
  // The saved game was committed elsewhere after this handle was opened; open it again.
  Conflict
};
// The status's name, as the game logs it ("Success", "TimedOut", ...).
const char* StatusName(SavedGameStatus status);

// Where an open reads from: this device's cache when it holds a copy, else the network; or the
// network alone.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
// Which copy an open keeps when this device's copy and the shared one differ.
enum class ConflictResolution { UseLongestPlaytime, UseMostRecentlySaved };

struct Config {
  bool savedGames = false;
  bool debugLog = false;
};

// An open saved game; valid until the next open of the same name.
struct SavedGameHandle {
  uint64_t id = 0;
  std::string name;
};

// What a commit changes besides the bytes; an absent value keeps the stored one.
struct SavedGameChange {
  std::optional<std::string> description;
  std::optional<Bytes> coverImage;
  std::optional<int64_t> playedTimeMs;
};

class GamesService {
 public:
  virtual ~GamesService() = default;

  // Initialises the service with `config` and makes it the game's social service.
  virtual void InitializeAndActivate(const Config& config) = 0;
  virtual bool IsSignedIn() const = 0;
  // Signs the local player in; `done` runs once, with the success.
  virtual void SignIn(std::function<void(bool success)> done) = 0;
  virtual void SignOut() = 0;
  // `scoreTag` names the run the score was made in (empty: a run of its own); the service's
  // screen lists each run once, at its best.
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           const std::string& scoreTag, std::function<void(bool success)> done) = 0;
  // Shows the service's own leaderboard screen over the game.
  virtual void ShowLeaderboardUI() = 0;
  virtual void OpenSavedGame(const std::string& name, DataSource source, ConflictResolution rule,
                             std::function<void(SavedGameStatus, SavedGameHandle)> done) = 0;
  // Delivers the bytes last committed (none for a saved game never written).
  virtual void ReadSavedGame(const SavedGameHandle& handle,
                             std::function<void(SavedGameStatus, Bytes)> done) = 0;
  virtual void CommitSavedGame(const SavedGameHandle& handle, const SavedGameChange& change,
                               Bytes bytes,
                               std::function<void(SavedGameStatus, SavedGameHandle)> done) = 0;
};

}  // namespace games
