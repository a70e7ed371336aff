// The local games service's storage: one SQLite database file with the account, the leaderboard
// (every reported score with its time) and the saved games (name, bytes, played time, last
// change). The shared database lives in the cloud folder; each device keeps a cache of the same
// form in its data directory. Every write is one transaction, the journal is a write-ahead log and
// a busy database is waited for, so several processes may share one file and a process killed at
// any moment leaves it whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/GamesService.h"

namespace games {

// One stored copy of a saved game.
struct SavedCopy {
  Bytes bytes;
  std::string description;
  int64_t playedTimeMs = 0;
  int64_t lastChangeMs = 0;  // milliseconds since 1970, UTC
  int64_t revision = 0;      // the shared copy's revision this copy is (or came from)
};

// One line of a leaderboard.
struct ScoreEntry {
  int64_t account = 0;
  std::string player;
  int64_t score = 0;
  int64_t timeMs = 0;
};

class CloudStore {
 public:
  // The biggest saved game stored or read.
  static constexpr size_t kMaxSaveBytes = 3 * 1024 * 1024;
  // How long a request waits, by default, for another process to finish its write.
  static constexpr int kDefaultBusyTimeoutMs = 10000;

  // Called, on the thread of the request, each time a request starts waiting for another
  // process's lock on the database.
  using LockWait = std::function<void()>;

  // Opens (creating if need be) the database file and checks every page of it; null with the
  // reason when it cannot, and `damaged` says whether the file itself is damaged (not a database,
  // a damaged page, not a file) rather than out of reach.
  static std::unique_ptr<CloudStore> Open(const std::filesystem::path& file, std::string* error,
                                          int busyTimeoutMs = kDefaultBusyTimeoutMs,
                                          LockWait onLockWait = {}, bool* damaged = nullptr);
  // Opens an existing database file for reading only: nothing is created or written, and a busy
  // database is waited for `busyTimeoutMs` at most. Null with the reason when it cannot.
  static std::unique_ptr<CloudStore> OpenReadOnly(const std::filesystem::path& file,
                                                  std::string* error, int busyTimeoutMs);
  ~CloudStore();
  CloudStore(const CloudStore&) = delete;
  CloudStore& operator=(const CloudStore&) = delete;

  // The account of this database (there is one per cloud folder), made on first use.
  std::optional<int64_t> EnsureAccount(const std::string& player, std::string* error);
  // The account, if one was made.
  std::optional<int64_t> Account() const;
  // The key that tells this account from every other, made on first use.
  std::optional<std::string> EnsureAccountKey(std::string* error);
  // Makes this database (a device's cache) the account `key`'s: a cache that held another
  // account's saved games drops them (`dropped` says so).
  bool AdoptAccount(const std::string& key, bool* dropped, std::string* error);

  // `run`: the run the score was made in (empty: a run of its own).
  bool AddScore(int64_t account, const std::string& board, int64_t score, int64_t timeMs,
                const std::string& run, std::string* error);
  std::optional<int64_t> BestScore(int64_t account, const std::string& board) const;
  // The best score of each account, highest first, with the time it was reached.
  std::vector<ScoreEntry> TopPlayers(const std::string& board, int limit) const;
  // One account's own different scores, highest first, each with the first time it was reached;
  // of a run (several scores with one run name) only its best counts.
  std::vector<ScoreEntry> TopScores(int64_t account, const std::string& board, int limit) const;
  int64_t ScoreCount(const std::string& board) const;

  // The stored copy of a saved game (absent when never written); false with the reason when the
  // database cannot be read or the copy is over kMaxSaveBytes (then LastReadTooLarge()).
  bool ReadSave(int64_t account, const std::string& name, std::optional<SavedCopy>* copy,
                std::string* error) const;
  // In one transaction: reads the stored copy, asks `decide` what to store instead (nothing:
  // keep it), and stores that. `kept` receives the copy stored at the end.
  using Decide = std::function<std::optional<SavedCopy>(const std::optional<SavedCopy>& stored)>;
  bool UpdateSave(int64_t account, const std::string& name, const Decide& decide,
                  std::optional<SavedCopy>* kept, std::string* error);

  // Whether the last read of a saved game failed because the copy is over the cap.
  bool LastReadTooLarge() const;

  // SQLite's own check of the whole file; false with its report.
  bool IntegrityOk(std::string* report) const;

 private:
  bool InTransaction(const std::function<bool()>& body, std::string* error);
  std::optional<std::string> StoredKey() const;
  bool StoreKey(const std::string& key);
  struct Impl;
  explicit CloudStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace games
