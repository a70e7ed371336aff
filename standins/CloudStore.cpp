/*
 * Keeps an account, its scores, its saved games and its key in one SQLite file that other
 * processes may open too. Open prepares the file (write-ahead log, page check, schema) before it
 * hands out a store; OpenReadOnly skips that work. Queries go through Statement, which turns a
 * failed prepare into a failing step. Updates that depend on what is stored take the write lock
 * before they read, so no other writer can slip in between. Impl owns the connection and does the
 * lock waiting and error texts.
 */
#include "standins/CloudStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <utility>

namespace games {

namespace {

// Runs at each Open, hence IF NOT EXISTS throughout. The run column of scores is not here:
// AddRunColumn adds it in the same transaction. account_key has no constraint to one row; StoreKey
// keeps it that way by deleting before it inserts.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS account (
  id INTEGER PRIMARY KEY,
  player TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES account(id),
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  time_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS scores_by_board ON scores (board, account, score DESC);
CREATE TABLE IF NOT EXISTS saved_games (
  account INTEGER NOT NULL,
  name TEXT NOT NULL,
  data BLOB NOT NULL,
  description TEXT NOT NULL,
  played_ms INTEGER NOT NULL,
  last_change_ms INTEGER NOT NULL,
  revision INTEGER NOT NULL,
  PRIMARY KEY (account, name)
);
CREATE TABLE IF NOT EXISTS account_key (
  key TEXT NOT NULL
);
)sql";

// 128 random bits as hex: a name no other account's database will have.
std::string RandomKey() {
  // Four 32-bit draws, each padded to 8 hex digits, give 32 characters. The padding keeps the
  // length fixed when a draw is small, and part has room for the 8 digits and the terminator.
  std::random_device random;
  std::string key;
  char part[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    key += part;
  }
  return key;
}

// One prepared statement; its values are always bound, never pasted into the text.
class Statement {
 public:
  // A failed prepare leaves stmt_ null: Bind then does nothing and Step returns SQLITE_ERROR, so
  // callers need to check only the result of Step.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int i, int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the
    // statement is stepped.
    if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, const Bytes& v) {
    // A zero-length blob still binds as a blob, not as NULL.
    if (stmt_)
      sqlite3_bind_blob(stmt_, i, v.empty() ? "" : static_cast<const void*>(v.data()),
                        static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // Columns count from 0, while the parameters given to Bind count from 1. The column readers are
  // meant for a statement whose last Step returned SQLITE_ROW.
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool Null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  Bytes Blob(int col) const {
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come back as
    // empty Bytes.
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
    const int n = sqlite3_column_bytes(stmt_, col);
    return p ? Bytes(p, p + n) : Bytes();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Message(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

}  // namespace

// The busy handler keeps a raw pointer to this object, so it must stay at one address while the
// connection is open; it is held by unique_ptr and only the pointer moves.
struct CloudStore::Impl {
  sqlite3* db = nullptr;
  int busyTimeoutMs = kDefaultBusyTimeoutMs;
  LockWait onLockWait;
  std::chrono::steady_clock::time_point waitStart;
  bool tooLarge = false;  // the last read failed on the size cap
  ~Impl() { sqlite3_close_v2(db); }

  void LockWaitBegins() {
    if (onLockWait) onLockWait();
  }
  // SQLite's busy handler: says once that the wait began, then retries until the timeout.
  static int Busy(void* self, int count) {
    auto* impl = static_cast<Impl*>(self);
    const auto now = std::chrono::steady_clock::now();
    // SQLite passes 0 on the first call for a given lock, which starts the clock and reports the
    // wait once. Returning 0 gives up, and the waiting statement fails as busy; returning 1 tries
    // again. The first ten tries are 1 ms apart, later ones 5 ms.
    if (count == 0) {
      impl->waitStart = now;
      impl->LockWaitBegins();
    }
    if (now - impl->waitStart >= std::chrono::milliseconds(impl->busyTimeoutMs)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 1 : 5));
    return 1;
  }

  bool Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : Message(db);
    sqlite3_free(message);
    return false;
  }
  // The same, for a step whose lock SQLite cannot wait for itself: switching a new file to the
  // write-ahead log while another process opens it too gives up at once, so wait here.
  bool ExecWaiting(const char* sql, std::string* error) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (bool waited = false;; waited = true) {
      std::string reason;
      if (Exec(sql, &reason)) return true;
      // Extended result codes carry the basic code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
      // and 517 & 0xff is 5, SQLITE_BUSY. Without the mask such a code would end the wait at once.
      const int code = sqlite3_errcode(db) & 0xff;
      if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
          std::chrono::steady_clock::now() > giveUp) {
        if (error) *error = reason;
        return false;
      }
      if (!waited) LockWaitBegins();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Runs one of SQLite's checks; false with its report ("ok" when all is well). `damaged`: the
  // check found damage, rather than being kept from looking (a lock, a failing disk).
  bool Check(const char* pragma, std::string* report, bool* damaged = nullptr) {
    // A sound database gives the single row "ok"; otherwise each row names a problem, and they are
    // joined with "; ". If the steps end in an error, its message is added too, so a check cut
    // short cannot compare equal to "ok".
    Statement q(db, pragma);
    std::string all;
    int rc = SQLITE_ROW;
    while ((rc = q.Step()) == SQLITE_ROW) all += (all.empty() ? "" : "; ") + q.Text(0);
    const int code = rc & 0xff;
    if (rc != SQLITE_DONE) all += (all.empty() ? "" : "; ") + Message(db);
    if (report) *report = all;
    if (damaged)
      *damaged =
          all != "ok" && (rc == SQLITE_DONE || code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
    return all == "ok";
  }
  // Databases made before scores had runs get the column; the others have it already.
  bool AddRunColumn(std::string* error) {
    // Stays -1 if the query fails, which keeps a failure apart from 0, the column is absent, and
    // 1, it is there.
    int64_t has = -1;
    {
      Statement q(db, "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'run';");
      if (q.Step() == SQLITE_ROW) has = q.Int(0);
    }
    if (has < 0) {
      if (error) *error = Message(db);
      return false;
    }
    // A scores table just created from kSchema has no run column either, so a new file takes this
    // path too. The index names the column and has to come after it.
    if (has == 0 && !Exec("ALTER TABLE scores ADD COLUMN run TEXT;", error)) return false;
    return Exec("CREATE INDEX IF NOT EXISTS scores_by_run ON scores (board, account, run, score);",
                error);
  }
  bool Fail(std::string* error) {
    if (error) *error = Message(db);
    return false;
  }
};

CloudStore::CloudStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CloudStore::~CloudStore() = default;

std::unique_ptr<CloudStore> CloudStore::Open(const std::filesystem::path& file, std::string* error,
                                             int busyTimeoutMs, LockWait onLockWait,
                                             bool* damaged) {
  if (damaged) *damaged = false;
  std::error_code ec;
  // symlink_status looks at the link itself, so a symbolic link is refused here even if it leads
  // to a regular file. A path where nothing exists passes, and SQLite creates the file below.
  if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
      !std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
    if (error) *error = "it is not a regular file";
    if (damaged) *damaged = true;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->busyTimeoutMs = busyTimeoutMs;
  impl->onLockWait = std::move(onLockWait);
  // What SQLite says of a file that is not a whole database; anything else (a lock, a full disk,
  // a read-only folder) passes.
  const auto failed = [&] {
    // Reads the code of the connection's latest call, so it has to run before anything else is
    // executed on that connection.
    const int code = sqlite3_errcode(impl->db) & 0xff;
    if (damaged) *damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    return nullptr;
  };
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(file.c_str(), &impl->db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = Message(impl->db);
    return failed();
  }
  sqlite3_extended_result_codes(impl->db, 1);
  sqlite3_busy_handler(impl->db, &Impl::Busy, impl.get());
  // A write-ahead log survives a kill at any moment; FULL makes every commit durable too.
  if (!impl->ExecWaiting("PRAGMA journal_mode=WAL;", error) ||
      !impl->Exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", error))
    return failed();
  // A damaged page would pass the opening and fail every later request: look at every page now.
  std::string report;
  if (!impl->Check("PRAGMA quick_check;", &report, damaged)) {
    if (error) *error = report;
    return nullptr;
  }
  // Table creation and the added column form one transaction under the write lock. Of two
  // processes opening the same new file, the second waits, then finds the tables and the column in
  // place; a failure halfway leaves neither behind.
  if (!impl->ExecWaiting("BEGIN IMMEDIATE;", error)) return failed();
  if (!impl->Exec(kSchema, error) || !impl->AddRunColumn(error) || !impl->Exec("COMMIT;", error)) {
    // Called before the rollback, which would replace the error code that decides `damaged`.
    failed();
    impl->Exec("ROLLBACK;", nullptr);
    return nullptr;
  }
  return std::unique_ptr<CloudStore>(new CloudStore(std::move(impl)));
}

std::unique_ptr<CloudStore> CloudStore::OpenReadOnly(const std::filesystem::path& file,
                                                     std::string* error, int busyTimeoutMs) {
  auto impl = std::make_unique<Impl>();
  impl->busyTimeoutMs = busyTimeoutMs;
  // Without the create flag a missing file is an error. No schema step runs either, so the store
  // sees the tables as they are, and waits for locks are not reported through a callback.
  if (sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                      nullptr) != SQLITE_OK) {
    if (error) *error = Message(impl->db);
    return nullptr;
  }
  sqlite3_extended_result_codes(impl->db, 1);
  sqlite3_busy_timeout(impl->db, busyTimeoutMs);
  return std::unique_ptr<CloudStore>(new CloudStore(std::move(impl)));
}

std::optional<int64_t> CloudStore::Account() const {
  Statement q(impl_->db, "SELECT id FROM account ORDER BY id LIMIT 1;");
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return q.Int(0);
}

std::optional<int64_t> CloudStore::EnsureAccount(const std::string& player, std::string* error) {
  // The row id is fixed at 1, so a later call inserts nothing and keeps the player name and
  // creation time of the first one.
  Statement insert(impl_->db,
                   "INSERT OR IGNORE INTO account (id, player, created_ms) VALUES (1, ?1, ?2);");
  if (insert.Bind(1, player).Bind(2, NowMs()).Step() != SQLITE_DONE) {
    impl_->Fail(error);
    // Fail's own false cannot be returned here: it would convert to an optional holding 0, which
    // reads as an account.
    return std::nullopt;
  }
  return 1;
}

// Runs `body` in one write transaction; false with the reason (and nothing changed) when the
// transaction or `body` fails.
bool CloudStore::InTransaction(const std::function<bool()>& body, std::string* error) {
  if (!impl_->ExecWaiting("BEGIN IMMEDIATE;", error)) return false;
  // COMMIT runs only if `body` returned true. A reason already written to `error` is kept, so the
  // string should come in empty; otherwise SQLite's message is taken, before the rollback can
  // replace it.
  if (body() && impl_->Exec("COMMIT;", error)) return true;
  if (error && error->empty()) *error = Message(impl_->db);
  impl_->Exec("ROLLBACK;", nullptr);
  return false;
}

std::optional<std::string> CloudStore::StoredKey() const {
  Statement q(impl_->db, "SELECT key FROM account_key LIMIT 1;");
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return q.Text(0);
}

bool CloudStore::StoreKey(const std::string& key) {
  // Delete and insert must take effect together, or a failure between them would lose the key. The
  // callers therefore run this inside InTransaction.
  Statement clear(impl_->db, "DELETE FROM account_key;");
  Statement insert(impl_->db, "INSERT INTO account_key (key) VALUES (?1);");
  return clear.Step() == SQLITE_DONE && insert.Bind(1, key).Step() == SQLITE_DONE;
}

std::optional<std::string> CloudStore::EnsureAccountKey(std::string* error) {
  std::optional<std::string> key;
  const bool ok = InTransaction(
      [&] {
        // Looked up under the write lock: of two processes that both find no key, one stores its
        // own and the other then reads that one.
        key = StoredKey();
        if (key) return true;
        key = RandomKey();
        return StoreKey(*key);
      },
      error);
  // After a failed commit `key` may hold a fresh value that was never stored, so it is not given
  // out.
  return ok ? key : std::nullopt;
}

bool CloudStore::AdoptAccount(const std::string& key, bool* dropped, std::string* error) {
  *dropped = false;
  return InTransaction(
      [&] {
        // A store without a key compares unequal as well, so its saved games are cleared like
        // those of another account. Scores and the account row stay.
        if (StoredKey() == key) return true;
        Statement count(impl_->db, "SELECT COUNT(*) FROM saved_games;");
        *dropped = count.Step() == SQLITE_ROW && count.Int(0) > 0;
        Statement clear(impl_->db, "DELETE FROM saved_games;");
        return clear.Step() == SQLITE_DONE && StoreKey(key);
      },
      error);
}

bool CloudStore::AddScore(int64_t account, const std::string& board, int64_t score, int64_t timeMs,
                          const std::string& run, std::string* error) {
  // Adds a row per call, whatever the earlier scores were. The account must already exist, as
  // foreign keys are enforced. An empty run is stored as NULL, which TopScores takes as a score
  // belonging to no run.
  Statement insert(impl_->db,
                   "INSERT INTO scores (account, board, score, time_ms, run) "
                   "VALUES (?1, ?2, ?3, ?4, NULLIF(?5, ''));");
  insert.Bind(1, account).Bind(2, board).Bind(3, score).Bind(4, timeMs).Bind(5, run);
  if (insert.Step() != SQLITE_DONE) return impl_->Fail(error);
  return true;
}

std::optional<int64_t> CloudStore::BestScore(int64_t account, const std::string& board) const {
  Statement q(impl_->db, "SELECT MAX(score) FROM scores WHERE account = ?1 AND board = ?2;");
  // MAX over no rows still returns one row, holding NULL; the check keeps "no score yet" apart
  // from a best score of 0.
  if (q.Bind(1, account).Bind(2, board).Step() != SQLITE_ROW || q.Null(0)) return std::nullopt;
  return q.Int(0);
}

// Equal scores are ordered by who got there first: if A reached 90 at time 200 and B at time 150,
// B is listed before A.
std::vector<ScoreEntry> CloudStore::TopPlayers(const std::string& board, int limit) const {
  // For each account its highest score, and the first time it was reached.
  Statement q(impl_->db,
              "SELECT s.account, a.player, s.score, MIN(s.time_ms) FROM scores s "
              "JOIN account a ON a.id = s.account "
              "WHERE s.board = ?1 AND s.score = (SELECT MAX(score) FROM scores "
              "  WHERE board = ?1 AND account = s.account) "
              "GROUP BY s.account ORDER BY s.score DESC, MIN(s.time_ms) ASC LIMIT ?2;");
  q.Bind(1, board).Bind(2, limit);
  std::vector<ScoreEntry> rows;
  while (q.Step() == SQLITE_ROW) rows.push_back({q.Int(0), q.Text(1), q.Int(2), q.Int(3)});
  return rows;
}

// A run counts with its highest score only, and equal scores merge into one row with the earliest
// time. If run A logged 10, 25 and 40, run B logged 40, and a row without a run has 25, the list
// is 40, 25: A's own 10 and 25 are dropped.
std::vector<ScoreEntry> CloudStore::TopScores(int64_t account, const std::string& board,
                                              int limit) const {
  Statement q(impl_->db,
              "SELECT s.account, a.player, s.score, MIN(s.time_ms) FROM scores s "
              "JOIN account a ON a.id = s.account WHERE s.board = ?1 AND s.account = ?2 "
              "AND (s.run IS NULL OR s.score = (SELECT MAX(t.score) FROM scores t "
              "  WHERE t.board = ?1 AND t.account = ?2 AND t.run = s.run)) "
              "GROUP BY s.score ORDER BY s.score DESC LIMIT ?3;");
  q.Bind(1, board).Bind(2, account).Bind(3, limit);
  std::vector<ScoreEntry> rows;
  while (q.Step() == SQLITE_ROW) rows.push_back({q.Int(0), q.Text(1), q.Int(2), q.Int(3)});
  return rows;
}

int64_t CloudStore::ScoreCount(const std::string& board) const {
  Statement q(impl_->db, "SELECT COUNT(*) FROM scores WHERE board = ?1;");
  return q.Bind(1, board).Step() == SQLITE_ROW ? q.Int(0) : 0;
}

bool CloudStore::ReadSave(int64_t account, const std::string& name, std::optional<SavedCopy>* copy,
                          std::string* error) const {
  impl_->tooLarge = false;
  // The length comes from the record's header: a copy over the cap is never read whole.
  Statement q(impl_->db,
              "SELECT length(data), data, description, played_ms, last_change_ms, revision "
              "FROM saved_games WHERE account = ?1 AND name = ?2;");
  if (!q.ok()) return impl_->Fail(error);
  const int rc = q.Bind(1, account).Bind(2, name).Step();
  // No such saved game is a success with an empty `copy`, which lets callers tell it from a failed
  // read.
  if (rc == SQLITE_DONE) {
    copy->reset();
    return true;
  }
  if (rc != SQLITE_ROW) return impl_->Fail(error);
  // A copy of exactly kMaxSaveBytes is still accepted. On failure `copy` is left as it was.
  if (q.Int(0) > static_cast<int64_t>(kMaxSaveBytes)) {
    impl_->tooLarge = true;
    if (error)
      *error = "the stored copy is " + std::to_string(q.Int(0)) + " bytes, over the " +
               std::to_string(kMaxSaveBytes) + " a saved game may have";
    return false;
  }
  *copy = SavedCopy{q.Blob(1), q.Text(2), q.Int(3), q.Int(4), q.Int(5)};
  return true;
}

bool CloudStore::UpdateSave(int64_t account, const std::string& name, const Decide& decide,
                            std::optional<SavedCopy>* kept, std::string* error) {
  // The lock is taken before the read, so `decide` judges the very copy its answer will replace.
  // It runs with the lock held, and other writers wait until it returns.
  if (!impl_->ExecWaiting("BEGIN IMMEDIATE;", error)) return false;
  auto rollback = [&] {
    // Saved before ROLLBACK overwrites the connection's message. It is used only if `error` is
    // still empty, so ReadSave's text about an oversized copy survives.
    const std::string reason = Message(impl_->db);
    impl_->Exec("ROLLBACK;", nullptr);
    if (error && error->empty()) *error = reason;
    return false;
  };
  std::optional<SavedCopy> stored;
  if (!ReadSave(account, name, &stored, error)) return rollback();
  // `decide` gets an empty optional if nothing is stored, and returns an empty one to leave the
  // store unchanged. The revision is written as `decide` set it; nothing here counts it up.
  std::optional<SavedCopy> replacement = decide(stored);
  if (replacement) {
    Statement write(impl_->db,
                    "INSERT INTO saved_games "
                    "(account, name, data, description, played_ms, last_change_ms, revision) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                    "ON CONFLICT (account, name) DO UPDATE SET data = excluded.data, "
                    "description = excluded.description, played_ms = excluded.played_ms, "
                    "last_change_ms = excluded.last_change_ms, revision = excluded.revision;");
    write.Bind(1, account).Bind(2, name).Bind(3, replacement->bytes);
    write.Bind(4, replacement->description).Bind(5, replacement->playedTimeMs);
    write.Bind(6, replacement->lastChangeMs).Bind(7, replacement->revision);
    if (write.Step() != SQLITE_DONE) return rollback();
    stored = std::move(replacement);
  }
  if (!impl_->Exec("COMMIT;", error)) return rollback();
  // Filled only after the commit: the replacement if one was written, otherwise the copy that was
  // already there.
  if (kept) *kept = std::move(stored);
  return true;
}

bool CloudStore::IntegrityOk(std::string* report) const {
  // Goes further than the quick_check in Open: it also compares the indexes with their tables,
  // which takes longer on a large file.
  return impl_->Check("PRAGMA integrity_check;", report);
}

bool CloudStore::LastReadTooLarge() const {
  // Refers to the latest ReadSave, including the one inside UpdateSave, since each read clears the
  // flag first.
  return impl_->tooLarge;
}

}  // namespace games
