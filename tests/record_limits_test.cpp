// Record numbers at the ends of int, as an edited save file may hold them: playing on them must
// overflow nothing (the sanitizer build stops at the first signed overflow) and no count may wrap
// around to the other end.
#include <gtest/gtest.h>

#include <limits>

#include "test_game.h"

using nlohmann::json;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Sets every int field of the record to `value`.
void SetEveryIntField(TestGame& game, int value) {
  const json record = game.State()["record"];
  for (const auto& [name, field] : record.items())
    if (field.is_number_integer()) game.SetRecord(name, value);
}

// A resumed game with balls hitting cubes, a continue and a restart: every place where the game
// counts, multiplies or adds record numbers.
void PlayAResumedGameToARestart(TestGame& game) {
  // A saved game past its first wave is offered for resuming; the resume starts at saveWave.
  game.SetRecord("isGamePlaying", true);
  game.SetRecord("currentWave", 2);
  game.Press("PlayButton");
  game.Press("LoadPlayButton");
  game.Advance(3);
  for (int i = 0; i < 3; ++i) {
    game.Do({{"do", "joystick"}, {"x", i * 0.3 - 0.3}});
    game.Advance(2);
  }
  // Game over, the continue (+2 ball power) and whatever skill choice it brings, game over again.
  game.SetGame("isGameOver", true);
  game.Advance(1);
  game.Press("ContinueButton");
  game.Advance(3);
  if (game.Visible(game.State(), "SkillCard0")) {
    game.Press("SkillCard0");
    game.Advance(3);
  }
  game.SetGame("isGameOver", true);
  game.Advance(1);
  game.Press("RestartButton");
  game.Advance(2);
}

TEST(RecordLimitsTest, PlayingOnRecordNumbersAtTheEndsOfIntOverflowsNothing) {
  for (const int edge : {kMax, kMin}) {
    TestGame game;
    SetEveryIntField(game, edge);
    PlayAResumedGameToARestart(game);
    const json record = game.State()["record"];
    // Two plays were counted (the resume and the restart); the top holds them both.
    EXPECT_EQ(record["numPlayCount"], edge == kMax ? kMax : kMin + 2);
    if (edge != kMax) continue;
    for (const auto& [name, field] : record.items()) {
      if (field.is_number_integer()) {
        EXPECT_GE(field.get<long long>(), 0) << name;
      }
    }
  }
}

}  // namespace
