// The game controller and the camera moves, played through the real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "skills/SkillManager.h"
#include "test_game.h"

using nlohmann::json;

namespace {

// Must match the name DataManager saves under; the tests write and look for the file directly in
// the data folder.
const std::string kSaveName = "m_Glimmerfort_data.json";

// Each test has its own temporary folder. Starting a second TestGame on the same folder, after the
// first has gone out of scope, plays the part of launching the app again with the save left
// behind.
class GameFlowTest : public ::testing::Test {
 protected:
  std::filesystem::path SavePath() const { return dir.path() / kSaveName; }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // game started afterwards reads it.
  void WriteSave(const std::string& text) { std::ofstream(SavePath()) << text; }
  // Compares the whole text of a line, so a log message changed in the game must be changed in
  // these tests too, Korean wording and punctuation included.
  bool HasLog(const json& state, const std::string& text) {
    for (const auto& line : state["log"])
      if (line["text"] == text) return true;
    return false;
  }

  TempDir dir;
};

TEST_F(GameFlowTest, FirstLaunchStartsAtHomeWithDefaultsAndSavesAllKeysOnQuit) {
  {
    TestGame game(dir.path());
    const json state = game.State();
    // The message says that a new file was created, yet the check below finds none on disk: at
    // this point the record exists only in memory.
    EXPECT_TRUE(HasLog(state, "새로운 파일 생성"));
    EXPECT_EQ(state["record"]["haveBalls"], json::array({0, 15, 16, 17}));
    EXPECT_TRUE(game.Visible(state, "HomePanel"));
    EXPECT_FALSE(game.Visible(state, "PauseButton"));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));  // written only at pause or quit
    game.Do({{"do", "app"}, {"event", "quit"}});
  }
  // The ordered parser keeps the keys as they stand in the file; the plain json type sorts them by
  // name, and the checks for the first and last key would then mean nothing.
  const nlohmann::ordered_json saved = nlohmann::ordered_json::parse(ReadFile(SavePath()));
  ASSERT_EQ(saved.size(), 61u);
  EXPECT_EQ(saved.begin().key(), "isFirstExecute");
  EXPECT_EQ(std::prev(saved.end()).key(), "guidedMissilePowerLv");
}

TEST_F(GameFlowTest, DamagedSaveIsKeptAsideAndTheGameStartsFresh) {
  // The text breaks off after the comma, as if writing had been cut short. The score of 42 is
  // readable but must not be used: the record starts from the defaults.
  WriteSave("{\"BestScore\": 42, ");
  TestGame game(dir.path());
  const json state = game.State();
  EXPECT_EQ(state["record"]["BestScore"], 0);
  EXPECT_FALSE(HasLog(state, "불러오기 성공!"));  // a damaged file is no success
  bool warned = false;
  for (const auto& line : state["log"]) warned |= line["level"] == "warning";
  EXPECT_TRUE(warned);
  int kept = 0;
  // The copy is found by the word in its name, and its content must equal the damaged text byte
  // for byte. Exactly one copy may exist.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().find("damaged") != std::string::npos) {
      ++kept;
      EXPECT_EQ(ReadFile(entry.path()), "{\"BestScore\": 42, ");
    }
  EXPECT_EQ(kept, 1);
}

TEST_F(GameFlowTest, AFailedSaveIsReportedAsAWarningAndTriedAgainLater) {
  TestGame game(dir.path());
  game.State();
  DataManager& manager = DataManager::Instance();
  // The folder in this name does not exist, so the file cannot be opened for writing. Putting the
  // usual name back further down lets the next pause save normally, in the same running game.
  manager.GameDataFileName = "/no-such-folder/save.json";
  game.Do({{"do", "app"}, {"event", "pause"}});
  json state = game.State();
  EXPECT_FALSE(HasLog(state, "저장 완료"));
  bool warned = false;
  for (const auto& line : state["log"]) warned |= line["level"] == "warning";
  EXPECT_TRUE(warned);
  manager.GameDataFileName = "/m_Glimmerfort_data.json";
  game.Do({{"do", "app"}, {"event", "pause"}});
  EXPECT_TRUE(HasLog(game.State(), "저장 완료"));
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(GameFlowTest, PartialAndForeignSavesLoad) {
  // One key is unknown to the record and nearly all known ones are absent. The pause below writes
  // the record back, which drops legacyCoins and keeps the score.
  WriteSave(R"({"BestScore":33,"legacyCoins":900,"selectedTurret":4})");
  {
    TestGame game(dir.path());
    const json record = game.State()["record"];
    EXPECT_EQ(record["BestScore"], 33);
    EXPECT_EQ(record["selectedTurret"], 4);
    EXPECT_EQ(record["currentWave"], 1);  // absent: the default
    game.Do({{"do", "app"}, {"event", "pause"}});
  }
  const std::string text = ReadFile(SavePath());
  EXPECT_EQ(text.find("legacyCoins"), std::string::npos);
  EXPECT_NE(text.find("\"BestScore\":33"), std::string::npos);
}

TEST_F(GameFlowTest, HomeToPlayMoveTakesItsTimeThenShowsThePlayControls) {
  TestGame game(dir.path());
  game.Press("PlayButton");
  json state = game.State();
  EXPECT_FALSE(game.Visible(state, "HomePanel"));
  EXPECT_TRUE(state["record"]["isGamePlaying"]);
  // The camera move lasts 1.5 s and the controls follow 0.5 s later. The checks stand on both
  // sides of each limit: 1.45 and 1.55 s for the move, 1.95 and 2.05 s for the controls.
  game.Advance(1.45);
  state = game.State();
  EXPECT_LT(state["game"]["timeCount"].get<double>(), 1.5);
  const json& cameraMid = state["camera"]["pos"];
  EXPECT_NE(cameraMid[2].get<double>(), SceneValues::playCamera.position.z);
  game.Advance(0.1);  // the move ends at 1.5 s: exactly at the play pose
  state = game.State();
  EXPECT_NEAR(state["camera"]["pos"][1].get<double>(), SceneValues::playCamera.position.y, 1e-4);
  EXPECT_NEAR(state["camera"]["fov"].get<double>(), SceneValues::playCamera.fov, 1e-4);
  EXPECT_FALSE(game.Visible(state, "PauseButton"));
  game.Advance(0.4);  // still inside the 0.5 s before the controls
  EXPECT_FALSE(game.Visible(game.State(), "PauseButton"));
  game.Advance(0.1);
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "PauseButton"));
  EXPECT_TRUE(game.Visible(state, "Joystick"));
  EXPECT_TRUE(HasLog(state, "ResetGame. 변수 초기화 완료!"));
  EXPECT_FALSE(state["game"]["isHome"]);
  // Still true because no skill card has been picked yet; finishing the first pick is what clears
  // it.
  EXPECT_TRUE(state["record"]["isFirstUpgrade"]);
}

TEST_F(GameFlowTest, TimeScaleZeroHoldsTheCameraMove) {
  TestGame game(dir.path());
  game.Press("PlayButton");
  game.Advance(0.5);
  // Sets the clock directly instead of pressing pause, so the test depends on the time scale alone
  // and not on the menu.
  GameManager::Instance().scene().clock().timeScale = 0;
  game.Frames(1);  // the move places the camera once more for the time it has already counted
  const json before = game.State();
  // Five seconds is far more than the 2 s the move and the wait after it need, so anything still
  // running on unscaled time would have finished by now.
  game.Advance(5);
  const json after = game.State();
  EXPECT_EQ(before["camera"], after["camera"]);
  EXPECT_EQ(before["game"]["timeCount"], after["game"]["timeCount"]);
  EXPECT_FALSE(game.Visible(after, "PauseButton"));
}

TEST_F(GameFlowTest, JoystickTurnsIntoTheShotDirectionAndReleaseKeepsIt) {
  TestGame game(dir.path());
  game.Do({{"do", "joystick"}, {"x", 1}});
  game.Frames(2);
  json d = game.State()["game"]["direction"];
  // The direction has length 1 and points against the stick in x: full right gives -0.95, and z is
  // then -sqrt(1 - 0.95 * 0.95), about -0.3122.
  EXPECT_NEAR(d[0].get<double>(), -0.95, 1e-6);
  EXPECT_EQ(d[1].get<double>(), 0);
  EXPECT_NEAR(d[2].get<double>(), -0.31224989, 1e-6);
  game.Do({{"do", "release"}});
  game.Frames(2);
  EXPECT_EQ(game.State()["game"]["direction"], d);
  game.Do({{"do", "joystick"}, {"x", -7}});  // clamped to -1
  game.Frames(2);
  // Without the clamp, an input of -7 would give 7 * 0.95 = 6.65 here instead of 0.95.
  EXPECT_NEAR(game.State()["game"]["direction"][0].get<double>(), 0.95, 1e-6);
}

TEST_F(GameFlowTest, PauseStopsGameTimeAndResumeRestoresIt) {
  TestGame game(dir.path());
  game.EnterPlay();
  game.Press("PauseButton");
  json state = game.State();
  EXPECT_EQ(state["timeScale"], 0);
  EXPECT_TRUE(state["game"]["GameIsPaused"]);
  EXPECT_TRUE(game.Visible(state, "PausePanel"));
  EXPECT_FALSE(game.Visible(state, "Joystick"));
  const double gameTime = state["gameTime"];
  // Frames go on running during the pause, but with a time scale of 0 they add nothing to the game
  // time, so it must be exactly equal afterwards.
  game.Advance(1);
  EXPECT_EQ(game.State()["gameTime"].get<double>(), gameTime);
  game.Press("ResumeButton");
  state = game.State();
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(game.Visible(state, "PausePanel"));
  EXPECT_TRUE(game.Visible(state, "PauseButton"));
}

TEST_F(GameFlowTest, PauseJustAfterAPickKeepsTheGameStoppedUntilResume) {
  TestGame game(dir.path());
  game.Press("PlayButton");
  // The controls appear 2 s after the press, so at 2.3 s the first skill choice is up and a card
  // can be pressed.
  game.Advance(2.3);
  game.Press("SkillCard0");
  game.Advance(0.1);  // the panel is still closing
  game.Press("PauseButton");
  EXPECT_FALSE(game.Visible(game.State(), "SkillPanel"));
  // The press has to be refused: the panel was hidden by the pause, and accepting a second card
  // would add another upgrade to the history counted at the end.
  game.Do({{"do", "press"}, {"control", "SkillCard1"}}, /*expectOk=*/false);
  // A closing that ran on during the pause could set the time scale back to 1 by itself; after
  // this second it must still be 0.
  game.Advance(1);
  json state = game.State();
  EXPECT_EQ(state["timeScale"], 0);
  EXPECT_TRUE(game.Visible(state, "PausePanel"));
  game.Press("ResumeButton");
  game.Advance(0.5);
  state = game.State();
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(state["record"]["isFirstUpgrade"]);  // the interrupted closing has finished
  EXPECT_EQ(state["record"]["upgradeHistory"].size(), 1u);
}

TEST_F(GameFlowTest, PauseWhileTheSkillPanelIsUpOnlyShowsThePanelAgain) {
  TestGame game(dir.path());
  game.EnterPlay();
  SkillManager::Instance().TempShow3Skills();  // a between-wave choice
  game.Advance(4);
  // Fatal, because without an open choice the trip to the background would be an ordinary pause,
  // and the checks below would be about another case.
  ASSERT_TRUE(game.State()["game"]["skillPannelOnCheck"]);
  game.Do({{"do", "app"}, {"event", "pause"}});
  game.Do({{"do", "app"}, {"event", "resume"}});
  const json state = game.State();
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(state["game"]["GameIsPaused"]);
  EXPECT_TRUE(game.Visible(state, "SkillPanel"));
  EXPECT_FALSE(game.Visible(state, "PausePanel"));
}

TEST_F(GameFlowTest, ReturningFromTheBackgroundPausesUnlessAnAdvertisementPlays) {
  // Each round starts a new game in a folder of its own. The record is written in both rounds;
  // only the pause menu on return depends on the advertisement flag.
  for (bool adPlaying : {false, true}) {
    TestGame game;
    game.EnterPlay();
    game.SetGame("isADPlaying", adPlaying);
    game.Do({{"do", "app"}, {"event", "pause"}});
    EXPECT_TRUE(std::filesystem::exists(game.dataDir() / kSaveName));
    game.Do({{"do", "app"}, {"event", "resume"}});
    const json state = game.State();
    EXPECT_EQ(state["game"]["GameIsPaused"].get<bool>(), !adPlaying) << adPlaying;
    EXPECT_TRUE(state["game"]["bPaused"]);
  }
}

TEST_F(GameFlowTest, ALeftGameIsOfferedAndResumesAtItsSaveWave) {
  {
    TestGame game(dir.path());
    game.EnterPlay();
    // The two wave numbers differ on purpose of the check: the resumed game must start at 6, the
    // saved wave, and not at 8, the wave that was being played. Upgrades such as shootSpeedLv stay
    // as they were.
    game.SetRecord("saveWave", 6);
    game.SetRecord("currentWave", 8);
    game.SetRecord("shootSpeedLv", 3);
    game.Do({{"do", "app"}, {"event", "back"}});  // the back key quits, writing the record
    EXPECT_TRUE(game.runner().stopped());
  }
  TestGame game(dir.path());
  game.Press("PlayButton");
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "AskLoadGamePanel"));
  EXPECT_FALSE(game.Visible(state, "HomePanel"));
  EXPECT_TRUE(HasLog(state, "클릭 이어하기 시작"));
  game.Press("LoadPlayButton");
  // Covers the 1.5 s camera move and the 0.5 s before the controls, with a little to spare.
  game.Advance(2.1);
  state = game.State();
  EXPECT_EQ(state["record"]["currentWave"], 6);
  EXPECT_EQ(state["record"]["generatedNumCube"], 51);  // 50 at the load, then the first row
  EXPECT_EQ(state["record"]["shootSpeedLv"], 3);
  EXPECT_TRUE(HasLog(state, "Save wave is:6"));
  EXPECT_TRUE(game.Visible(state, "PauseButton"));
  // The resumed game's cubes advance, although nothing since start-up has set their speed.
  ASSERT_FALSE(state["cubes"].empty());
  const double startZ = state["cubes"][0]["pos"][2];
  game.Advance(1);
  EXPECT_GT(game.State()["cubes"][0]["pos"][2].get<double>(), startZ + 0.3);
}

// The load question holds no game yet: a trip to the background there opens no pause menu,
// whose HOME would stop, and so erase, the game left to load.
TEST_F(GameFlowTest, BackgroundAndReturnAtTheLoadQuestionKeepsTheLeftGame) {
  {
    // Leaves a game behind for the second launch: the back key writes the record while
    // isGamePlaying is still set.
    TestGame game(dir.path());
    game.EnterPlay();
    game.SetRecord("saveWave", 6);
    game.SetRecord("currentWave", 8);
    game.Do({{"do", "app"}, {"event", "back"}});
  }
  TestGame game(dir.path());
  game.Press("PlayButton");
  game.Do({{"do", "app"}, {"event", "pause"}});
  game.Do({{"do", "app"}, {"event", "resume"}});
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "AskLoadGamePanel"));
  EXPECT_FALSE(game.Visible(state, "PausePanel"));
  EXPECT_FALSE(state["game"]["GameIsPaused"]);
  EXPECT_EQ(state["record"]["saveWave"], 6);
  // Loading must still work after the trip to the background, and give the same wave as it would
  // have without it.
  game.Press("LoadPlayButton");
  game.Advance(2.1);
  state = game.State();
  EXPECT_EQ(state["record"]["currentWave"], 6);
  EXPECT_TRUE(game.Visible(state, "PauseButton"));
}

TEST_F(GameFlowTest, FirstLaunchPlayGoesStraightIntoANewGame) {
  TestGame game(dir.path());
  game.Press("PlayButton");
  const json state = game.State();
  EXPECT_FALSE(game.Visible(state, "AskLoadGamePanel"));
  EXPECT_TRUE(HasLog(state, "클릭 새 게임 시작"));
  // The count goes from 0 to 1, so a new game has really begun and not just the camera move.
  EXPECT_EQ(state["record"]["numPlayCount"], 1);
}

TEST_F(GameFlowTest, PauseAtGameOverOpensNoMenuThatOutlivesTheRestart) {
  TestGame game(dir.path());
  game.EnterPlay();
  // Raises the flag directly and gives the game a few frames to react to it, instead of playing on
  // until the game is lost.
  game.SetGame("isGameOver", true);
  game.Frames(3);
  game.Press("PauseButton");
  json state = game.State();
  EXPECT_FALSE(state["game"]["GameIsPaused"]);
  EXPECT_FALSE(game.Visible(state, "PausePanel"));
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  game.Press("RestartButton");
  game.Advance(1);
  game.Press("SkillCard0");
  game.Advance(1);
  state = game.State();
  // A pause menu opened at game over would leave the time scale at 0 or the paused flag set in the
  // restarted game; the three checks here rule out both, and the panel as well.
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(state["game"]["GameIsPaused"]);
  EXPECT_FALSE(game.Visible(state, "PausePanel"));
}

TEST_F(GameFlowTest, GameOverOffersOneContinuePerGame) {
  TestGame game(dir.path());
  game.EnterPlay();
  GameManager& gm = GameManager::Instance();
  // Puts the protector on the field first, so that its absence after the game over shows it was
  // taken away.
  SkillManager::Instance().UpgradeProtector();
  EXPECT_TRUE(game.Visible(game.State(), "BallProtector"));
  gm.GameOver();
  json state = game.State();
  EXPECT_FALSE(game.Visible(state, "BallProtector"));
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  EXPECT_TRUE(game.Visible(state, "RestartButton"));
  EXPECT_TRUE(game.Visible(state, "ContinueButton"));
  EXPECT_FALSE(game.Visible(state, "Joystick"));
  EXPECT_FALSE(state["record"]["isGamePlaying"]);
  EXPECT_TRUE(state["game"]["isKingRemained"]);
  EXPECT_TRUE(state["game"]["isReviewTriggered"]);
  EXPECT_EQ(state["game"]["CubeVelocity"], 0);

  // Starts the continue task directly with a wait of 0.2 s; advancing 0.3 s takes it past its end.
  gm.StartTask(gm.ContinueGame(0.2f));
  game.Advance(0.3);
  state = game.State();
  EXPECT_TRUE(HasLog(state, "ContinueGame. 이어하기 완료!"));
  EXPECT_TRUE(state["record"]["isContinued"]);
  EXPECT_FALSE(game.Visible(state, "GameOverPannel"));
  EXPECT_NEAR(state["game"]["CubeVelocity"].get<double>(), SceneValues::defaultCubeVelocity, 1e-6);

  // The game has been continued once, so a second game over offers only the restart. Restarting
  // clears isContinued, which gives the next game its own continue.
  gm.GameOver();
  EXPECT_FALSE(game.Visible(game.State(), "ContinueButton"));
  game.Press("RestartButton");
  state = game.State();
  EXPECT_FALSE(state["record"]["isContinued"]);
  EXPECT_TRUE(state["record"]["isGamePlaying"]);
  // The first game and the restart make 2; the continue in between is not counted as a game.
  EXPECT_EQ(state["record"]["numPlayCount"], 2);
}

TEST_F(GameFlowTest, GoingHomeStopsTheGameAndGlidesBack) {
  TestGame game(dir.path());
  game.EnterPlay();
  // A wave other than 1 is needed to show that going home resets the record; with the starting
  // value the check below would hold anyway.
  game.SetRecord("currentWave", 4);
  game.Press("PauseButton");
  game.Press("PauseHomeButton");
  json state = game.State();
  // The time scale has to be back at 1 before the glide starts, because a camera move stands still
  // while it is 0.
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(state["game"]["GameIsPaused"]);
  EXPECT_FALSE(state["record"]["isGamePlaying"]);
  EXPECT_EQ(state["record"]["currentWave"], 1);
  EXPECT_TRUE(state["record"]["isCubeProduce"]);
  EXPECT_FALSE(game.Visible(state, "PauseButton"));
  EXPECT_TRUE(HasLog(state, "카메라 플레이 > 홈으로 이동!"));
  game.Advance(1.6);
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "HomePanel"));
  EXPECT_TRUE(state["game"]["isHome"]);
  EXPECT_NEAR(state["camera"]["fov"].get<double>(), 120.8, 1e-3);
}

TEST_F(GameFlowTest, RotateCamera6AsksForOneMoreSkillEveryFrameUntilAnswered) {
  TestGame game(dir.path());
  game.EnterPlay();
  GameManager& gm = GameManager::Instance();
  gm.StartTask(gm.RotateCamera6());
  // Nothing answers the question during these two seconds, so the panel must still be up at the
  // end of them.
  game.Advance(2);
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_TRUE(game.Visible(state, "Warp"));
  EXPECT_FALSE(game.Visible(state, "AlertPanel"));
  // Writes the answer into the record instead of pressing a control; the waiting task picks it up
  // from there, closes the panel and ends the warp.
  game.SetRecord("oneMoreSkill", true);
  game.Advance(0.5);
  state = game.State();
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_FALSE(state["record"]["isWarpStart"]);
  EXPECT_TRUE(game.Visible(state, "Frame"));
}

TEST_F(GameFlowTest, AtTheTopLevelTheVolleyStartsAgainOnceMaxLevelIsShown) {
  TestGame game(dir.path());
  game.EnterPlay();
  game.SetRecord("currentWave", 80);
  game.SetRecord("oneMoreSkill", true);
  SkillManager::Instance().TempShow3Skills();  // the between-wave choice, as after a boss
  json state = game.State();
  // The volley stands still while the choice is pending. At this level there is no card to pick,
  // so the game itself has to start the volley again, as the last checks confirm.
  EXPECT_FALSE(state["game"]["isAlreadyBallProduce"]);
  game.Advance(1.5);
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "AlertPanel"));
  EXPECT_EQ(state["ui"]["AlertText"]["text"], "Max Level");
  EXPECT_FALSE(state["game"]["skillPannelOnCheck"]);
  EXPECT_TRUE(state["game"]["isAlreadyBallProduce"]);
  EXPECT_GT(state["objects"]["Ball"].get<int>(), 0);
}

TEST_F(GameFlowTest, ALargeFrameStepEndsAMoveExactlyAtItsTarget) {
  TestGame game(dir.path());
  GameManager& gm = GameManager::Instance();
  gm.isHome = true;
  gm.StartTask(gm.RotateCamera3());
  // Moves the clock past the whole camera move in one step. If the progress were not limited to
  // the end of the move, the camera would overshoot its target; the short frame after it lets the
  // task finish.
  game.engine().RunFrame(2.0);  // one frame of two seconds
  game.engine().RunFrame(1.0 / 60);
  const gf::GameObject* cam = gm.mainCamera;
  EXPECT_NEAR(glm::distance(cam->position(), gm.turretCamera->position()), 0, 1e-4);
}

TEST_F(GameFlowTest, ToggleCameraPlacesThePlayCameraOnlyWhenLeavingHome) {
  TestGame game(dir.path());
  GameManager& gm = GameManager::Instance();
  // An arbitrary position away from the play pose, so that the first toggle can be seen to leave
  // the camera alone and the second to place it.
  gm.playCamera->SetPosition({1, 2, 3});
  gm.ToggleCamera(true);
  EXPECT_EQ(gm.playCamera->position(), glm::vec3(1, 2, 3));
  gm.ToggleCamera(false);
  EXPECT_NEAR(glm::distance(gm.playCamera->position(), gm.playPosition), 0, 1e-5);
}

TEST_F(GameFlowTest, QuitControlQuitsAndWritesTheRecord) {
  TestGame game(dir.path());
  game.Press("QuitButton");
  EXPECT_TRUE(game.runner().stopped());
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

}  // namespace
