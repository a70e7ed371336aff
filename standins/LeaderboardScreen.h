// The local games service's own leaderboard screen, drawn over the game: the best score of each
// player with the date it was reached, the player's own line highlighted, the player's best runs
// below, and a close control.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "standins/CloudStore.h"

class LeaderboardScreen : public gf::Behaviour {
 public:
  // One line as shown.
  struct Line {
    std::string text;
    bool own = false;
  };

  // ---- Scene references (set by the scene) ----
  std::vector<gf::GameObject*> playerRows;  // labels, best first
  std::vector<gf::GameObject*> runRows;     // labels of the player's own best runs
  gf::GameObject* emptyNote = nullptr;      // shown when nobody has a score yet

  void Show(const std::vector<games::ScoreEntry>& players,
            const std::vector<games::ScoreEntry>& runs, int64_t ownAccount);
  void Close();
  bool shown() const { return gameObject().activeSelf(); }
  // What the screen shows now, for the runner's state.
  const std::vector<Line>& players() const { return players_; }
  const std::vector<Line>& runs() const { return runs_; }

 private:
  std::vector<Line> players_;
  std::vector<Line> runs_;
};

// The date of a time in milliseconds since 1970, UTC, as "YYYY-MM-DD".
std::string DateText(int64_t timeMs);
