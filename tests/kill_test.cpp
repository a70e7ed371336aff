// The save file survives the app being killed at any moment: the game is started over and over,
// made to save again and again, and killed with SIGKILL at random points. After every kill the
// file must load cleanly and hold at least what the last save that finished wrote; the next start
// must clear away the temporary files the killed saves left.
//
// GF_KILL_ROUNDS sets the number of rounds (200 by default; 1,000 or more by hand).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/GameData.h"
#include "test_game.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveName = "m_Glimmerfort_data.json";

int Rounds() {
  const char* text = std::getenv("GF_KILL_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 200;
}

// A script that saves `saves` times, each save after raising a counter that nothing else in the
// game touches at home, so the file tells which save it came from; then the app quits.
fs::path WriteScript(const fs::path& dir, int firstValue, int saves) {
  const fs::path script = dir / "saves.jsonl";
  std::ofstream out(script);
  for (int i = 0; i < saves; ++i) {
    out << R"({"do":"set","path":"record.destroyedNumCube","value":)" << firstValue + i << "}\n";
    out << R"({"do":"app","event":"pause"})"
        << "\n";
    out << R"({"do":"app","event":"resume"})"
        << "\n";
  }
  out << R"({"do":"app","event":"quit"})"
      << "\n";
  return script;
}

// One run of the game, reading its answers as they come.
class GameProcess {
 public:
  GameProcess(const fs::path& dataDir, const fs::path& script) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string data = dataDir.string(), scriptPath = script.string();
    std::vector<std::string> args{GF_BINARY,    "--headless", "--seed",   "1",
                                  "--data-dir", data,         "--script", scriptPath};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, GF_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~GameProcess() {
    Kill();
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads answer lines until `lines` have come, the game ends, or `timeout` passes.
  int ReadAnswers(int lines, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (answers_ < lines && std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) answers_ += buffer[i] == '\n';
    }
    return answers_;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int answers_ = 0;
};

// Temporary files of earlier runs' saves (the running game may be in the middle of its own).
std::vector<std::string> LeftoverTemporaryFiles(const fs::path& dir, pid_t running) {
  const std::string prefix = std::string(".") + kSaveName + ".tmp-";
  const std::string own = prefix + std::to_string(running) + "-";
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.starts_with(own)) found.push_back(name);
  }
  return found;
}

bool AnyDamagedCopy(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(KillTest, SaveFileSurvivesKillsAtAnyMoment) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path save = data / kSaveName;
  std::mt19937 random(20261224);
  int lastCompleted = 0;  // the counter of the last save known to have finished
  int killsMidRun = 0;    // kills that came after start-up and before the app quit
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int saves = std::uniform_int_distribution<int>(1, 40)(random);
    const fs::path script = WriteScript(dir.path(), lastCompleted + 1, saves);
    GameProcess game(data, script);
    ASSERT_TRUE(game.started());

    // The first answer comes after start-up, when leftovers of earlier kills must be gone.
    if (round > 0 && game.ReadAnswers(1, std::chrono::seconds(20)) >= 1) {
      EXPECT_EQ(LeftoverTemporaryFiles(data, game.pid()), std::vector<std::string>{});
    }

    // Kill after a random number of answers, then a random moment more: in the middle of a
    // save, between saves, during start-up or after the app has already quit.
    const int waitFor = std::uniform_int_distribution<int>(0, saves * 3 + 1)(random);
    const int answered = game.ReadAnswers(waitFor, std::chrono::seconds(20));
    killsMidRun += answered > 0 && answered <= saves * 3;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    game.Kill();

    // Answer 3i + 2 (1-based) is the pause of save i: once it is read, that save has finished.
    const int completed = (answered + 1) / 3;
    if (completed > 0) lastCompleted += std::min(completed, saves);
    if (!fs::exists(save)) {
      ASSERT_EQ(lastCompleted, 0) << "the save file vanished";
      continue;
    }
    std::string error;
    const auto parsed = GameDataFromJson(ReadFile(save), &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_TRUE(parsed->warnings.empty()) << parsed->warnings.front();
    ASSERT_GE(parsed->record.destroyedNumCube, lastCompleted) << "a finished save was lost";
    lastCompleted = parsed->record.destroyedNumCube;  // a save may finish before its answer
    ASSERT_FALSE(AnyDamagedCopy(data)) << "a killed save left a damaged file";
  }
  std::cout << rounds << " kills, " << killsMidRun << " of them between saves or in one; "
            << lastCompleted << " saves kept\n";
}
