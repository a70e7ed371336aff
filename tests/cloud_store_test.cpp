// The games service's database under several processes: killed in the middle of commits, and
// two processes committing to one file at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "standins/CloudStore.h"
#include "test_game.h"

namespace {

using games::CloudStore;
using games::SavedCopy;

constexpr const char* kBoard = "board";
constexpr const char* kSave = "game_save_data";

// One commit as a device makes it: a score to the board, then the saved game raised by one
// (its bytes are always the text of its revision).
bool CommitOnce(CloudStore& store, std::string* error) {
  std::optional<SavedCopy> kept;
  if (!store.UpdateSave(
          1, kSave,
          [](const std::optional<SavedCopy>& stored) {
            const int64_t next = (stored ? stored->revision : 0) + 1;
            const std::string text = std::to_string(next);
            return SavedCopy{games::Bytes(text.begin(), text.end()), "", next, next, next};
          },
          &kept, error))
    return false;
  return store.AddScore(1, kBoard, kept->revision, kept->revision, "", error);
}

// Runs `commits` commits (or until killed) in a child process; returns its id.
pid_t CommitInChild(const std::filesystem::path& file, int commits) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::string error;
  auto store = CloudStore::Open(file, &error);
  bool ok = store && store->EnsureAccount("Player", &error);
  for (int i = 0; ok && (commits < 0 || i < commits); ++i) ok = CommitOnce(*store, &error);
  if (!ok) fprintf(stderr, "commit failed: %s\n", error.c_str());
  _exit(ok ? 0 : 1);
}

int Rounds() {
  // GF_KILL_ROUNDS raises the number of kills for a longer run by hand.
  const char* knob = std::getenv("GF_KILL_ROUNDS");
  const int rounds = knob ? std::atoi(knob) : 0;
  return rounds > 0 ? rounds : 40;
}

// What every reader must find: a whole file, a saved game whose bytes are its revision, and
// one score per commit.
void ExpectValid(const std::filesystem::path& file, int64_t* revision) {
  std::string error;
  auto store = CloudStore::Open(file, &error);
  ASSERT_TRUE(store) << error;
  std::string report;
  ASSERT_TRUE(store->IntegrityOk(&report)) << report;
  std::optional<SavedCopy> copy;
  ASSERT_TRUE(store->ReadSave(1, kSave, &copy, &error)) << error;
  *revision = copy ? copy->revision : 0;
  if (copy) {
    EXPECT_EQ(std::string(copy->bytes.begin(), copy->bytes.end()), std::to_string(*revision));
  }
  // A kill between the two writes of a commit can leave its score out, never add one.
  const int64_t scores = store->ScoreCount(kBoard);
  EXPECT_LE(scores, *revision);
  EXPECT_GE(scores, *revision - 1);
}

TEST(CloudStoreTest, AProcessKilledInTheMiddleOfCommitsLeavesTheDatabaseAndSavedGameValid) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite";
  std::mt19937 random(7);
  int64_t last = 0;
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    const pid_t child = CommitInChild(file, -1);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(500, 15000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int64_t revision = 0;
    ExpectValid(file, &revision);
    // A commit once made is never lost.
    EXPECT_GE(revision, last);
    last = revision;
    // A kill before the first commit of a round may leave a score out; settle it before the next.
    std::string error;
    auto store = CloudStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    while (store->ScoreCount(kBoard) < revision)
      ASSERT_TRUE(store->AddScore(1, kBoard, 0, 0, "", &error)) << error;
  }
  EXPECT_GT(last, 0) << "the children never got to commit";
}

TEST(CloudStoreTest, TwoProcessesCommittingAtOnceLoseNothing) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite";
  constexpr int kEach = 40;
  const pid_t a = CommitInChild(file, kEach);
  const pid_t b = CommitInChild(file, kEach);
  for (pid_t child : {a, b}) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a commit failed";
  }
  int64_t revision = 0;
  ExpectValid(file, &revision);
  EXPECT_EQ(revision, 2 * kEach);
  std::string error;
  EXPECT_EQ(CloudStore::Open(file, &error)->ScoreCount(kBoard), 2 * kEach);
}

}  // namespace
