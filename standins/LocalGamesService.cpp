/*
 * Answers sign-in, score and saved-game requests from two SQLite databases: the shared one in the
 * cloud folder and a cache on the device. Each request goes through Ask: its work runs on the
 * worker and fills an Outcome, then Update hands that to the deliver half, in the order asked and
 * in a later frame than the request. The stores in db_ are the worker's, while open_, players_ and
 * runs_ are changed on the calling side. A sign-in succeeds only once Configure has set the
 * folders and InitializeAndActivate has enabled saved games.
 */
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
// How long a look at the shared copy for the runner's state waits for a busy database.
constexpr int kLookTimeoutMs = 200;

// Wall-clock time, because it is stored in the shared database and read on other devices; a steady
// clock would mean nothing there.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LocalGamesService::LocalGamesService() = default;
// The worker finishes its queue first; its jobs use `db_`, which goes after it.
LocalGamesService::~LocalGamesService() {
  worker_.reset();
}

ServiceWorker& LocalGamesService::worker() {
  if (!worker_) worker_ = std::make_unique<ServiceWorker>();
  return *worker_;
}

// Signs out and drops the open handles at once, but swaps the stores in a job: work queued earlier
// still uses db_ and finishes on the old folders first.
void LocalGamesService::Configure(std::filesystem::path cloudFolder,
                                  std::filesystem::path deviceFolder) {
  cloudFolder_ = std::move(cloudFolder);
  deviceFolder_ = std::move(deviceFolder);
  signedIn_ = false;
  open_.clear();
  // A sign-in still on its way carries the old number: asked at generation 1 and delivered at 2,
  // it counts as failed.
  ++generation_;
  worker().Run([this, cloud = cloudFolder_, device = deviceFolder_] {
    db_ = Stores{cloud, device, nullptr, nullptr, 0};
  });
}

// Opens nothing yet; SignIn is refused unless saved games were asked for here.
void LocalGamesService::InitializeAndActivate(const games::Config& config) {
  initialised_ = config.savedGames;
  debugLog_ = config.debugLog;
}

void LocalGamesService::Note(const std::string& text) const {
  if (debugLog_) gf::Log::Info("games service: " + text);
}

// Queues a request in two halves. An empty `work` still takes its place in the queue, so a refusal
// is answered after everything asked before it. The outcome then keeps its defaults, and SignIn
// and ReportScore count on `ok` being false there.
void LocalGamesService::Ask(std::function<void(Outcome&)> work,
                            std::function<void(Outcome&)> deliver) {
  // Shared by the queue entry and the job, so the slot lives until both have let go of it.
  auto slot = std::make_shared<Slot>();
  pending_.push_back({clock().frameCount, slot, std::move(deliver)});
  worker().Run([work = std::move(work), slot] {
    if (work) work(slot->outcome);
    slot->ready.store(true, std::memory_order_release);
  });
}

void LocalGamesService::Update() {
  const uint64_t frame = clock().frameCount;
  // A request asked in frame 10 is due from frame 11, so no callback runs inside the call that
  // asked for it.
  const auto due = [&] { return !pending_.empty() && pending_.front().frame < frame; };
  // In lockstep the frame waits for the worker, so results do not depend on the speed of the disk.
  // The wait also ends when a job is held up by another process's lock, which is why readiness is
  // still checked below.
  if (lockstep && due()) worker().WaitUntilIdleOrLocked();
  // In the order asked; results may ask for more, which wait for a later frame.
  while (due() && pending_.front().slot->ready.load(std::memory_order_acquire)) {
    // Taken off the queue before it is delivered, since the handler may call Ask and add to the
    // same queue.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    for (const std::string& note : p.slot->outcome.notes) Note(note);
    for (const std::string& warning : p.slot->outcome.warnings)
      gf::Log::Warning("games service: " + warning);
    p.deliver(p.slot->outcome);
  }
}

games::CloudStore::LockWait LocalGamesService::LockWaitNotice() {
  ServiceWorker* worker = worker_.get();
  return [worker] { worker->NoteLockWait(); };
}

// The cache is this device's own copy of what the shared database holds: a damaged one is kept
// aside, as a damaged save is, with its log beside it, and made anew.
std::unique_ptr<games::CloudStore> LocalGamesService::OpenCache(int timeoutMs, Outcome& out,
                                                                std::string* error) {
  const std::filesystem::path file = db_.deviceFolder / kCacheFile;
  const auto onLockWait = LockWaitNotice();
  bool damaged = false;
  auto cache = games::CloudStore::Open(file, error, timeoutMs, onLockWait, &damaged);
  // Only damage leads to a new cache. One that is merely busy or out of reach is returned as null
  // and left alone, so a passing fault does not cost the device its copies.
  if (cache || !damaged) return cache;
  std::string keepError;
  const auto kept = gf::KeepAside(file, &keepError);
  if (!kept) {
    out.warnings.push_back("the device cache " + file.string() + " is damaged (" + *error +
                           ") and could not be kept aside: " + keepError);
    return nullptr;
  }
  // The log and its index belong to the damaged file; the new one must not take them up.
  std::error_code ec;
  // SQLite looks for a log under the database's name plus "-wal", so the log is renamed to match
  // the kept file. The "-shm" index can go, because SQLite rebuilds it from the log.
  const std::filesystem::path log = file.string() + "-wal";
  if (std::filesystem::exists(log, ec)) std::filesystem::rename(log, kept->string() + "-wal", ec);
  std::filesystem::remove(file.string() + "-shm", ec);
  out.warnings.push_back("the device cache " + file.string() + " is damaged (" + *error +
                         "); kept as " + kept->string() + " and made anew");
  return games::CloudStore::Open(file, error, timeoutMs, onLockWait);
}

// Opens both databases or neither: db_ receives them only after the account and key steps have
// succeeded, so a failure midway leaves nothing half set and the next sign-in starts over. Once
// both are open, later calls return at once.
bool LocalGamesService::OpenStores(int timeoutMs, const std::string& player, Outcome& out,
                                   std::string* error) {
  if (db_.shared && db_.cache) return true;
  if (db_.cloudFolder.empty() || db_.deviceFolder.empty()) {
    *error = "no cloud folder is set";
    return false;
  }
  if (!gf::EnsureDirectory(db_.cloudFolder, error) || !gf::EnsureDirectory(db_.deviceFolder, error))
    return false;
  const std::filesystem::path sharedFile = db_.cloudFolder / kSharedFile;
  bool damaged = false;
  auto shared = games::CloudStore::Open(sharedFile, error, timeoutMs, LockWaitNotice(), &damaged);
  // The shared database is the account's, on every device: it is left as it is, out of reach.
  if (!shared && damaged)
    out.warnings.push_back("the cloud database " + sharedFile.string() + " is damaged (" + *error +
                           "); the cloud is out of reach until it is repaired or removed");
  if (!shared) return false;
  auto cache = OpenCache(timeoutMs, out, error);
  if (!cache) return false;
  const auto account = shared->EnsureAccount(player, error);
  if (!account || !cache->EnsureAccount(player, error)) return false;
  // A cache made with another cloud folder holds another account's copies: they must never be
  // uploaded into this one.
  const auto key = shared->EnsureAccountKey(error);
  bool dropped = false;
  if (!key || !cache->AdoptAccount(*key, &dropped, error)) return false;
  if (dropped) out.notes.push_back("the device cache held another account's saved games; cleared");
  db_.account = *account;
  db_.shared = std::move(shared);
  db_.cache = std::move(cache);
  return true;
}

// Needs open stores and does not check for them. Jobs asked for while signedIn_ is true have them,
// because only a successful OpenStores sets that flag and Configure clears it before queuing the
// swap.
void LocalGamesService::ReadLeaderboard(const std::string& board, Outcome& out) {
  out.players = db_.shared->TopPlayers(board, kLeaderboardPlayers);
  out.runs = db_.shared->TopScores(db_.account, board, kLeaderboardRuns);
}

void LocalGamesService::SignIn(std::function<void(bool)> done) {
  std::function<void(Outcome&)> work;
  if (!initialised_) {
    Note("sign-in before the service was initialised");
  } else if (faults.refuseSignIn) {
    Note("sign-in refused");
  } else {
    // The settings are copied into the job, as they may change on the game's side before it runs.
    work = [this, busy = busyTimeoutMs, player = playerName, board = leaderboardId](Outcome& out) {
      std::string error;
      out.ok = OpenStores(busy, player, out, &error);
      if (!out.ok) {
        out.notes.push_back("sign-in failed: " + error);
        return;
      }
      out.account = db_.account;
      ReadLeaderboard(board, out);
    };
  }
  Ask(std::move(work), [this, generation = generation_, done = std::move(done)](Outcome& out) {
    // Pointed at other folders meanwhile: this sign-in was to the old ones.
    if (generation != generation_) out.ok = false;
    // A refused or failed attempt also ends a sign-in that was in force.
    signedIn_ = out.ok;
    if (out.ok) {
      account_ = out.account;
      players_ = std::move(out.players);
      runs_ = std::move(out.runs);
      Note("signed in as " + playerName);
    }
    done(out.ok);
  });
}

// Queued jobs still run and the stores stay open: a commit already asked for is still written, and
// the next sign-in need not open the files again.
void LocalGamesService::SignOut() {
  signedIn_ = false;
  open_.clear();
  if (screen) screen->Close();
}

void LocalGamesService::ReportScore(int64_t score, const std::string& board,
                                    const std::string& scoreTag, std::function<void(bool)> done) {
  std::function<void(Outcome&)> work;
  if (signedIn_) {
    work = [this, score, board, scoreTag, shown = leaderboardId](Outcome& out) {
      std::string error;
      out.ok = db_.shared->AddScore(db_.account, board, score, NowMs(), scoreTag, &error);
      if (!out.ok) out.notes.push_back("score not kept: " + error);
      // Reads the board the screen shows, which may not be the one scored on, so that players_ and
      // runs_ keep matching the screen. Being in the same job, it already sees the new score if
      // the boards are the same.
      ReadLeaderboard(shown, out);
    };
  }
  Ask(std::move(work), [this, done = std::move(done)](Outcome& out) {
    if (out.ok) {
      players_ = std::move(out.players);
      runs_ = std::move(out.runs);
    }
    done(out.ok);
  });
}

void LocalGamesService::ShowLeaderboardUI() {
  if (!signedIn_) {
    Note("the leaderboard needs a signed-in player");
    return;
  }
  if (!screen) return;
  // What was last read shows at once; a fresh look follows a frame or so later.
  screen->Show(players_, runs_, account_);
  Ask(
      [this, board = leaderboardId](Outcome& out) {
        ReadLeaderboard(board, out);
        out.ok = true;
      },
      [this](Outcome& out) {
        players_ = std::move(out.players);
        runs_ = std::move(out.runs);
        // The player may have closed the screen or signed out during the read; Show activates the
        // screen, so calling it unchecked would bring it back.
        if (signedIn_ && screen && screen->shown()) screen->Show(players_, runs_, account_);
      });
}

void LocalGamesService::KeepInCache(const std::string& name, const SavedCopy& copy, Outcome& out) {
  std::string error;
  const bool kept = db_.cache->UpdateSave(
      db_.account, name,
      [&](const std::optional<SavedCopy>& cached) -> std::optional<SavedCopy> {
        if (cached && games::SameCopy(*cached, copy)) return std::nullopt;
        return copy;
      },
      nullptr, &error);
  // The shared copy is the one that counts; a stale cache is settled at the next open.
  if (!kept) out.notes.push_back("cache not updated: " + error);
}

// Settles this device's copy against the shared one and answers with the copy that counts. The
// choice and any upload happen in one transaction on the shared database; what it holds afterwards
// goes to the caller and back into the cache.
SavedGameStatus LocalGamesService::Reconcile(const std::string& name, games::DataSource source,
                                             games::ConflictResolution rule, Outcome& out) {
  std::optional<SavedCopy> cached;
  std::string error;
  if (!db_.cache->ReadSave(db_.account, name, &cached, &error)) {
    out.notes.push_back("cache unreadable: " + error);
    cached.reset();
  }
  // Reading the network only leaves this device's copy out of the choice.
  if (source == games::DataSource::ReadNetworkOnly) cached.reset();
  std::optional<SavedCopy> kept;
  const bool reached = db_.shared->UpdateSave(
      db_.account, name,
      [&](const std::optional<SavedCopy>& stored) -> std::optional<SavedCopy> {
        // With no device copy in the choice there is nothing to upload, so the shared copy stays
        // as it is.
        if (!cached) return std::nullopt;
        if (stored &&
            (games::SameCopy(*stored, *cached) || !games::DeviceCopyWins(*cached, *stored, rule)))
          return std::nullopt;
        SavedCopy upload = *cached;
        // An upload is a new revision: over a stored 7 it becomes 8, and with nothing stored it
        // becomes 1. A handle opened elsewhere at 7 then meets 8 when it commits and is told of
        // the conflict, unless the bytes are equal.
        upload.revision = (stored ? stored->revision : 0) + 1;
        return upload;
      },
      &kept, &error);
  if (!reached && db_.shared->LastReadTooLarge()) {
    out.notes.push_back("shared copy refused: " + error);
    return SavedGameStatus::TooLarge;
  }
  if (!reached) {
    out.notes.push_back("shared copy out of reach: " + error);
    // The cached copy keeps the revision it came with, so playing on from it stays checked: if it
    // holds 5 and the shared copy has moved to 6, a later commit with other bytes is refused as a
    // conflict.
    if (source == games::DataSource::ReadCacheOrNetwork && cached) {
      out.copy = *cached;
      return SavedGameStatus::Success;
    }
    return SavedGameStatus::InternalError;
  }
  // A name never saved opens with success and an empty copy at revision 0, so its first commit is
  // stored as revision 1.
  out.copy = kept.value_or(SavedCopy{});
  if (kept) KeepInCache(name, *kept, out);
  return SavedGameStatus::Success;
}

void LocalGamesService::OpenSavedGame(const std::string& name, games::DataSource source,
                                      games::ConflictResolution rule,
                                      std::function<void(SavedGameStatus, SavedGameHandle)> done) {
  std::function<void(Outcome&)> work;
  // Holds a refusal already known at the call; Success means the job's own status decides.
  SavedGameStatus status = SavedGameStatus::Success;
  if (!signedIn_)
    status = SavedGameStatus::NotAuthenticated;
  else if (faults.failOpen)
    status = SavedGameStatus::TimedOut;
  else
    work = [this, name, source, rule](Outcome& out) {
      out.status = Reconcile(name, source, rule, out);
    };
  // Numbers are not reused, even after a failed open or a sign-out, so an old handle cannot match
  // a newer open.
  const SavedGameHandle handle{nextHandle_++, name};
  Ask(std::move(work), [this, status, handle, done = std::move(done)](Outcome& out) {
    SavedGameStatus answer = status == SavedGameStatus::Success ? out.status : status;
    if (!signedIn_) answer = SavedGameStatus::NotAuthenticated;  // signed out meanwhile
    if (answer == SavedGameStatus::Success) {
      // Opens may overlap (several saves in one frame): each handle stays valid, and only the
      // oldest are let go once many are open.
      if (open_.size() >= kOpenHandles) open_.erase(open_.begin());
      // With 64 open, the next one pushes one out, and a read or commit through that handle then
      // gets BadHandle.
      open_[handle.id] = {handle.name, std::move(out.copy)};
    }
    done(answer, answer == SavedGameStatus::Success ? handle : SavedGameHandle{});
  });
}

// Number and name must both match. The pointer holds only until open_ changes, so the deliver half
// of a commit looks the handle up again.
LocalGamesService::OpenGame* LocalGamesService::Find(const SavedGameHandle& handle) {
  auto it = open_.find(handle.id);
  return it != open_.end() && it->second.name == handle.name ? &it->second : nullptr;
}

// Answers from the copy kept with the handle, not from a database: another device's later commit
// shows only after a new open. The bytes are taken at the call, so a commit still on its way is
// not in them.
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
  // Nothing to look up, yet the answer keeps its place behind the work asked for before it.
  Ask({}, [status, bytes = std::move(bytes), done = std::move(done)](Outcome&) mutable {
    done(status, std::move(bytes));
  });
}

void LocalGamesService::CommitSavedGame(
    const SavedGameHandle& handle, const games::SavedGameChange& change, Bytes bytes,
    std::function<void(SavedGameStatus, SavedGameHandle)> done) {
  SavedGameStatus status = SavedGameStatus::Success;
  std::function<void(Outcome&)> work;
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
    // Starts from the handle's copy, so whatever the change leaves out keeps its opened value, as
    // does the revision that Commit compares. Two commits in one frame from revision 3 both carry
    // 3: the first stores 4, and the second conflicts unless its bytes are equal.
    SavedCopy next = game->copy;
    next.bytes = std::move(bytes);
    if (change.description) next.description = *change.description;
    if (change.playedTimeMs) next.playedTimeMs = *change.playedTimeMs;
    next.lastChangeMs = NowMs();
    work = [this, name = game->name, next = std::move(next)](Outcome& out) mutable {
      out.status = Commit(name, std::move(next), out);
    };
  }
  Ask(std::move(work), [this, status, handle, done = std::move(done)](Outcome& out) {
    const SavedGameStatus answer = status == SavedGameStatus::Success ? out.status : status;
    // Moves the handle on to the stored revision, so its next commit does not conflict with this
    // one. After a failure it keeps the copy it had.
    if (answer == SavedGameStatus::Success)
      if (OpenGame* open = Find(handle)) open->copy = std::move(out.copy);
    done(answer, handle);
  });
}

// Writes only if the shared copy is still at the revision the handle was opened at; comparing and
// storing in one transaction keeps other processes from committing in between. Opened at 3 and
// stored at 3 writes 4; stored at 5 with other bytes writes nothing.
SavedGameStatus LocalGamesService::Commit(const std::string& name, SavedCopy next, Outcome& out) {
  std::optional<SavedCopy> kept;
  std::string error;
  bool conflict = false;
  const int64_t opened = next.revision;
  const bool written = db_.shared->UpdateSave(
      db_.account, name,
      [&](const std::optional<SavedCopy>& stored) -> std::optional<SavedCopy> {
        // No stored copy counts as revision 0, which matches a handle opened before the first
        // save.
        const int64_t revision = stored ? stored->revision : 0;
        // The same bytes committed meanwhile (overlapping saves of one score) are this commit.
        if (stored && revision != opened && stored->bytes == next.bytes) return std::nullopt;
        // Another device committed since this handle was opened: writing now would drop its
        // copy unseen, so the game opens again and decides with that copy in hand.
        conflict = revision != opened;
        if (conflict) return std::nullopt;
        next.revision = revision + 1;
        return next;
      },
      &kept, &error);
  // Declining to write is still a successful transaction, so the flag is what tells a conflict
  // from a commit.
  if (written && conflict) {
    out.notes.push_back("commit refused: the shared copy changed since the open");
    return SavedGameStatus::Conflict;
  }
  if (!written || !kept) {
    out.notes.push_back("commit not written: " + error);
    return SavedGameStatus::InternalError;
  }
  // Taken from the database rather than from `next`, because after an equal commit the stored copy
  // has a revision of its own.
  out.copy = *kept;
  KeepInCache(name, *kept, out);
  return SavedGameStatus::Success;
}

// Uses a read-only connection of its own, since db_ belongs to the worker. It therefore works
// without a sign-in, and a missing file gives null instead of being created.
std::unique_ptr<games::CloudStore> LocalGamesService::OpenSharedToRead() {
  // What was asked for before counts as done, as it did when the work ran inside the call.
  if (lockstep && worker_) worker_->WaitUntilIdleOrLocked();
  const std::filesystem::path file = cloudFolder_ / kSharedFile;
  std::error_code ec;
  if (cloudFolder_.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::string error;
  auto store = games::CloudStore::OpenReadOnly(file, &error, kLookTimeoutMs);
  if (!store) Note("shared copy unreadable: " + error);
  return store;
}

// No account, an unreadable database and a name never saved all give no value; a save stored
// without bytes gives empty bytes.
std::optional<Bytes> LocalGamesService::SharedSave(const std::string& name) {
  const auto store = OpenSharedToRead();
  const auto account = store ? store->Account() : std::nullopt;
  std::optional<SavedCopy> copy;
  std::string error;
  if (!account || !store->ReadSave(*account, name, &copy, &error) || !copy) return std::nullopt;
  return copy->bytes;
}

// Asks the file rather than players_, so it does not depend on when the leaderboard was last read.
std::optional<int64_t> LocalGamesService::ReportedBest(const std::string& board) {
  const auto store = OpenSharedToRead();
  const auto account = store ? store->Account() : std::nullopt;
  if (!account) return std::nullopt;
  return store->BestScore(*account, board);
}
