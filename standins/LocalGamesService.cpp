#include "standins/LocalGamesService.h"

#include <chrono>
#include <utility>

#include "platform/log.h"
#include "platform/storage.h"
#include "standins/LeaderboardScreen.h"
#include "standins/SavedGameRules.h"

using games::Bytes;
using games::SavedCopy;
using games::SavedGameHandle;
using games::SavedGameStatus;

namespace {

constexpr const char* kSharedFile = "cloud.sqlite";
constexpr const char* kCacheFile = "games-cache.sqlite";
constexpr int kLeaderboardPlayers = 8;
constexpr int kLeaderboardRuns = 5;
constexpr size_t kOpenHandles = 64;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void LocalGamesService::Configure(std::filesystem::path cloudFolder,
                                  std::filesystem::path deviceFolder) {
  cloudFolder_ = std::move(cloudFolder);
  deviceFolder_ = std::move(deviceFolder);
  shared_.reset();
  cache_.reset();
  signedIn_ = false;
}

void LocalGamesService::InitializeAndActivate(const games::Config& config) {
  initialised_ = config.savedGames;
  debugLog_ = config.debugLog;
}

void LocalGamesService::Note(const std::string& text) const {
  if (debugLog_) gf::Log::Info("games service: " + text);
}

void LocalGamesService::Post(std::function<void()> deliver) {
  pending_.push_back({clock().frameCount, std::move(deliver)});
}

void LocalGamesService::Update() {
  const uint64_t frame = clock().frameCount;
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  // Results may ask for more; those land in `pending_` and wait for a later frame.
  for (Pending& p : waiting) {
    if (p.frame < frame)
      p.deliver();
    else
      pending_.push_back(std::move(p));
  }
}

bool LocalGamesService::OpenStores(std::string* error) {
  if (shared_ && cache_) return true;
  if (cloudFolder_.empty() || deviceFolder_.empty()) {
    *error = "no cloud folder is set";
    return false;
  }
  if (!gf::EnsureDirectory(cloudFolder_, error) || !gf::EnsureDirectory(deviceFolder_, error))
    return false;
  auto shared = games::CloudStore::Open(cloudFolder_ / kSharedFile, error, busyTimeoutMs);
  if (!shared) return false;
  auto cache = games::CloudStore::Open(deviceFolder_ / kCacheFile, error, busyTimeoutMs);
  if (!cache) return false;
  const auto account = shared->EnsureAccount(playerName, error);
  if (!account || !cache->EnsureAccount(playerName, error)) return false;
  account_ = *account;
  shared_ = std::move(shared);
  cache_ = std::move(cache);
  return true;
}

void LocalGamesService::SignIn(std::function<void(bool)> done) {
  std::string error;
  bool ok = false;
  if (!initialised_)
    Note("sign-in before the service was initialised");
  else if (faults.refuseSignIn)
    Note("sign-in refused");
  else if (!OpenStores(&error))
    Note("sign-in failed: " + error);
  else
    ok = true;
  Post([this, ok, done = std::move(done)] {
    signedIn_ = ok;
    if (ok) Note("signed in as " + playerName);
    done(ok);
  });
}

void LocalGamesService::SignOut() {
  signedIn_ = false;
  open_.clear();
  if (screen) screen->Close();
}

void LocalGamesService::ReportScore(int64_t score, const std::string& board,
                                    std::function<void(bool)> done) {
  std::string error;
  bool ok = signedIn_ && shared_->AddScore(account_, board, score, NowMs(), &error);
  if (signedIn_ && !ok) Note("score not kept: " + error);
  Post([ok, done = std::move(done)] { done(ok); });
}

void LocalGamesService::ShowLeaderboardUI() {
  if (!signedIn_) {
    Note("the leaderboard needs a signed-in player");
    return;
  }
  if (!screen) return;
  screen->Show(shared_->TopPlayers(leaderboardId, kLeaderboardPlayers),
               shared_->TopScores(account_, leaderboardId, kLeaderboardRuns), account_);
}

void LocalGamesService::KeepInCache(const std::string& name, const SavedCopy& copy) {
  std::string error;
  const bool kept = cache_->UpdateSave(
      account_, name,
      [&](const std::optional<SavedCopy>& cached) -> std::optional<SavedCopy> {
        if (cached && games::SameCopy(*cached, copy)) return std::nullopt;
        return copy;
      },
      nullptr, &error);
  // The shared copy is the one that counts; a stale cache is settled at the next open.
  if (!kept) Note("cache not updated: " + error);
}

SavedGameStatus LocalGamesService::Reconcile(const std::string& name, games::DataSource source,
                                             games::ConflictResolution rule, SavedCopy* copy) {
  std::optional<SavedCopy> cached;
  std::string error;
  if (!cache_->ReadSave(account_, name, &cached, &error)) {
    Note("cache unreadable: " + error);
    cached.reset();
  }
  // Reading the network only leaves this device's copy out of the choice.
  if (source == games::DataSource::ReadNetworkOnly) cached.reset();
  std::optional<SavedCopy> kept;
  const bool reached = shared_->UpdateSave(
      account_, name,
      [&](const std::optional<SavedCopy>& stored) -> std::optional<SavedCopy> {
        if (!cached) return std::nullopt;
        if (stored &&
            (games::SameCopy(*stored, *cached) || !games::DeviceCopyWins(*cached, *stored, rule)))
          return std::nullopt;
        SavedCopy upload = *cached;
        upload.revision = (stored ? stored->revision : 0) + 1;
        return upload;
      },
      &kept, &error);
  if (!reached) {
    Note("shared copy out of reach: " + error);
    if (source == games::DataSource::ReadCacheOrNetwork && cached) {
      *copy = *cached;
      return SavedGameStatus::Success;
    }
    return SavedGameStatus::InternalError;
  }
  *copy = kept.value_or(SavedCopy{});
  if (kept) KeepInCache(name, *kept);
  return SavedGameStatus::Success;
}

void LocalGamesService::OpenSavedGame(const std::string& name, games::DataSource source,
                                      games::ConflictResolution rule,
                                      std::function<void(SavedGameStatus, SavedGameHandle)> done) {
  SavedGameStatus status = SavedGameStatus::Success;
  SavedGameHandle handle;
  SavedCopy copy;
  if (!signedIn_)
    status = SavedGameStatus::NotAuthenticated;
  else if (faults.failOpen)
    status = SavedGameStatus::TimedOut;
  else
    status = Reconcile(name, source, rule, &copy);
  if (status == SavedGameStatus::Success) {
    // Opens may overlap (several saves in one frame): each handle stays valid, and only the
    // oldest are let go once many are open.
    if (open_.size() >= kOpenHandles) open_.erase(open_.begin());
    handle = {nextHandle_++, name};
    open_[handle.id] = {name, std::move(copy)};
  }
  Post([status, handle, done = std::move(done)] { done(status, handle); });
}

LocalGamesService::OpenGame* LocalGamesService::Find(const SavedGameHandle& handle) {
  auto it = open_.find(handle.id);
  return it != open_.end() && it->second.name == handle.name ? &it->second : nullptr;
}

void LocalGamesService::ReadSavedGame(const SavedGameHandle& handle,
                                      std::function<void(SavedGameStatus, Bytes)> done) {
  SavedGameStatus status = SavedGameStatus::Success;
  Bytes bytes;
  OpenGame* game = signedIn_ ? Find(handle) : nullptr;
  if (!signedIn_)
    status = SavedGameStatus::NotAuthenticated;
  else if (!game)
    status = SavedGameStatus::BadHandle;
  else if (faults.failRead)
    status = SavedGameStatus::TimedOut;
  else
    bytes = game->copy.bytes;
  Post([status, bytes = std::move(bytes), done = std::move(done)]() mutable {
    done(status, std::move(bytes));
  });
}

void LocalGamesService::CommitSavedGame(
    const SavedGameHandle& handle, const games::SavedGameChange& change, Bytes bytes,
    std::function<void(SavedGameStatus, SavedGameHandle)> done) {
  SavedGameStatus status = SavedGameStatus::Success;
  OpenGame* game = signedIn_ ? Find(handle) : nullptr;
  if (!signedIn_) {
    status = SavedGameStatus::NotAuthenticated;
  } else if (!game) {
    status = SavedGameStatus::BadHandle;
  } else if (faults.failCommit) {
    status = SavedGameStatus::TimedOut;
  } else if (bytes.size() > kMaxSavedGameBytes) {
    status = SavedGameStatus::TooLarge;
  } else {
    SavedCopy next = game->copy;
    next.bytes = std::move(bytes);
    if (change.description) next.description = *change.description;
    if (change.playedTimeMs) next.playedTimeMs = *change.playedTimeMs;
    next.lastChangeMs = NowMs();
    std::optional<SavedCopy> kept;
    std::string error;
    const bool written = shared_->UpdateSave(
        account_, game->name,
        [&](const std::optional<SavedCopy>& stored) -> std::optional<SavedCopy> {
          next.revision = (stored ? stored->revision : 0) + 1;
          return next;
        },
        &kept, &error);
    if (written && kept) {
      game->copy = *kept;
      KeepInCache(game->name, *kept);
    } else {
      Note("commit not written: " + error);
      status = SavedGameStatus::InternalError;
    }
  }
  Post([status, handle, done = std::move(done)] { done(status, handle); });
}

std::optional<Bytes> LocalGamesService::SharedSave(const std::string& name) {
  std::string error;
  if (!OpenStores(&error)) return std::nullopt;
  std::optional<SavedCopy> copy;
  if (!shared_->ReadSave(account_, name, &copy, &error) || !copy) return std::nullopt;
  return copy->bytes;
}

std::optional<int64_t> LocalGamesService::ReportedBest(const std::string& board) {
  std::string error;
  if (!OpenStores(&error)) return std::nullopt;
  return shared_->BestScore(account_, board);
}
