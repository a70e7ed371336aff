// Skins and turrets: the panels rebuilt from the record, unlocking a skin with a watched
// advertisement, choosing a turret for the next game, and records a damaged save could carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui.h"
#include "test_game.h"

using nlohmann::json;

namespace {

// Plays the game through button presses, record edits and simulated frames, then checks skin and
// turret ownership, selection and visibility against a JSON snapshot. State() describes the moment
// of the call, so tests take a new snapshot after an action before judging its effect.
// Advertisement results arrive during the frames that follow a press, which lets a test close a
// panel or press again before the result lands. This helper picks one control out of a snapshot
// and gives null for an absent name, because indexing a const JSON object with a missing key is
// undefined.
json Ui(const json& state, const std::string& name) {
  return state["ui"].contains(name) ? state["ui"][name] : json();
}

// A fresh record owns skins 0, 15, 16 and 17. Skins 1 to 14 have to be earned, so their rows show
// only the hint.
TEST(SkinPanelTest, FirstRunShowsTheFreeSkinsWithTheDefaultSelected) {
  TestGame game;
  game.Press("SkinPanelButton");
  game.Frames(1);
  const json state = game.State();
  const json selected = Ui(state, "SkinSelect0");
  EXPECT_EQ(selected["text"], "Selected");
  EXPECT_EQ(selected["size"], json::array({300, 96}));
  // The selected entry keeps its button but has no handler, so pressing it again cannot change the
  // record.
  EXPECT_EQ(selected["handlers"], 0);
  for (int s : {15, 16, 17}) {
    const json button = Ui(state, "SkinSelect" + std::to_string(s));
    EXPECT_EQ(button["text"], "Select") << s;
    EXPECT_EQ(button["size"], json::array({300, 96})) << s;
    EXPECT_EQ(button["handlers"], 1) << s;
  }
  // A milestone row shows one of three controls: HowTo while the skin is not owned, SkinAds once
  // it is owned but its advertisement is unwatched, and SkinSelect after that.
  for (int s = 1; s <= 14; ++s) {
    const std::string n = std::to_string(s);
    EXPECT_FALSE(game.Visible(state, "SkinSelect" + n)) << s;
    EXPECT_FALSE(game.Visible(state, "SkinAds" + n)) << s;
    EXPECT_TRUE(game.Visible(state, "HowTo" + n)) << s;
  }
  EXPECT_EQ(Ui(state, "SkinName1")["text"], "Big Boy");
  EXPECT_EQ(Ui(state, "SkinHowToText1")["text"], "Wave 20");
  EXPECT_EQ(Ui(state, "SkinName9")["text"], "Nova");
  EXPECT_EQ(Ui(state, "SkinHowToText15")["text"], "Owned");

  game.Press("SkinSelect16");
  // One snapshot covers the record and both buttons, so the old selection must be released in the
  // same step that marks the new one.
  const json after = game.State();
  EXPECT_EQ(after["record"]["selectedBall"], 16);
  EXPECT_EQ(Ui(after, "SkinSelect16")["text"], "Selected");
  EXPECT_EQ(Ui(after, "SkinSelect0")["text"], "Select");
  game.Press("CloseSkinPanelButton");
  EXPECT_FALSE(game.Visible(game.State(), "SkinPanel"));
}

// Each milestone skin's label names the best score that grants it: reaching exactly that best
// in a fresh record brings that skin, and one wave short of it does not.
TEST(SkinPanelTest, EachMilestoneLabelNamesTheBestThatGrantsTheSkin) {
  for (int skin = 1; skin <= 14; ++skin) {
    SCOPED_TRACE("skin " + std::to_string(skin));
    // A new game for every skin keeps a skin granted by an earlier, larger best from satisfying
    // this check.
    TestGame game;
    game.Press("SkinPanelButton");
    const json text = Ui(game.State(), "SkinHowToText" + std::to_string(skin))["text"];
    game.Press("CloseSkinPanelButton");
    ASSERT_TRUE(text.is_string());
    const std::string label = text;
    // Searching backwards from position 0 makes this a prefix test. It must hold before the number
    // is parsed, since substr(5) skips exactly the five characters of "Wave ". A label of "Wave
    // 20" gives 20, so bests of 19 and 20 are tried.
    ASSERT_EQ(label.rfind("Wave ", 0), 0u) << label;
    const int best = std::stoi(label.substr(5));
    // Reads a new snapshot on every call, so the same lambda serves before and after the best is
    // raised.
    const auto owned = [&] {
      const json have = game.State()["record"]["haveBalls"];
      return std::find(have.begin(), have.end(), skin) != have.end();
    };
    game.SetRecord("BestScore", best - 1);
    game.Frames(2);
    EXPECT_FALSE(owned()) << "at a best of " << best - 1;
    game.SetRecord("BestScore", best);
    game.Frames(2);
    EXPECT_TRUE(owned()) << "at a best of " << best;
  }
}

TEST(SkinPanelTest, AMilestoneSkinIsUnlockedByOneWatchedAdvertisement) {
  TestGame game;
  // Two milestones of the best score: skins 1 and 2.
  game.SetRecord("BestScore", 20);
  game.Frames(2);
  game.SetRecord("BestScore", 40);
  game.Frames(2);
  json state = game.State();
  // The earned skins are appended behind the four free ones, so skin 1 sits at position 4 and skin
  // 2 at position 5. The order matters because watchedAds stores positions in this list, not skin
  // numbers.
  EXPECT_EQ(state["record"]["haveBalls"], json::array({0, 15, 16, 17, 1, 2}));
  EXPECT_TRUE(game.Visible(state, "AlertSkin"));

  game.Press("SkinPanelButton");
  state = game.State();
  // Opening the panel is what clears the new-skin flag and its alert; no skin has to be selected
  // first.
  EXPECT_FALSE(state["record"]["isNewSkin"]);
  EXPECT_FALSE(game.Visible(state, "AlertSkin"));
  EXPECT_TRUE(game.Visible(state, "SkinAds1"));
  EXPECT_FALSE(game.Visible(state, "SkinSelect1"));
  EXPECT_FALSE(game.Visible(state, "HowTo1"));

  // A skipped or failed advertisement leaves it locked.
  for (const char* result : {"skipped", "failed"}) {
    // Sets how the advertisements requested after this point end. The setting has to come before
    // the press that starts one.
    game.Do({{"do", "ads"}, {"result", result}});
    game.Press("SkinAds1");
    game.Frames(1);
    state = game.State();
    EXPECT_TRUE(game.Visible(state, "SkinAds1")) << result;
    EXPECT_EQ(state["record"]["watchedAds"], json::array({0})) << result;
  }
  game.Do({{"do", "ads"}, {"result", "finished"}});
  game.Press("SkinAds1");
  game.Frames(1);
  state = game.State();
  // Position 4 is skin 1. Skin 2 at position 5 was not watched, so its advertisement button stays.
  EXPECT_EQ(state["record"]["watchedAds"], json::array({0, 4}));
  EXPECT_FALSE(game.Visible(state, "SkinAds1"));
  EXPECT_EQ(Ui(state, "SkinSelect1")["text"], "Select");
  EXPECT_TRUE(game.Visible(state, "SkinAds2"));

  // A finished advertisement appends its position even if it is there already.
  game.SetRecord("watchedAds", {0, 5});
  // The record was edited behind the panel's back, so it is closed and reopened to rebuild its
  // rows from the new list.
  game.Press("CloseSkinPanelButton");
  game.Press("SkinPanelButton");
  game.Press("SkinAds1");  // position 4 again: shown, since position 4 is no longer watched
  game.Frames(1);
  // The new position goes to the end and the list is not sorted: 4 lands after 5.
  EXPECT_EQ(game.State()["record"]["watchedAds"], json::array({0, 5, 4}));

  game.Press("SkinSelect1");
  EXPECT_EQ(game.State()["record"]["selectedBall"], 1);
}

TEST(SkinPanelTest, AnAdvertisementWatchedAfterThePanelClosedStillRebuildsThePanelLater) {
  TestGame game;
  // Puts skins 1 and 2 straight into positions 4 and 5 without playing for them.
  game.SetRecord("haveBalls", {0, 15, 16, 17, 1, 2});
  game.Press("SkinPanelButton");
  game.Press("SkinAds1");
  game.Press("CloseSkinPanelButton");  // the result comes while the panel is hidden
  // The result is delivered in this frame, after the close. Stepping a frame before closing would
  // test the ordinary open-panel case instead.
  game.Frames(1);
  game.Press("SkinPanelButton");
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "SkinSelect1"));
  game.Press("SkinAds2");
  game.Frames(1);
  state = game.State();
  EXPECT_EQ(state["record"]["watchedAds"], json::array({0, 4, 5}));
  EXPECT_TRUE(game.Visible(state, "SkinSelect2"));  // rebuilt at once, the panel still open
  EXPECT_FALSE(game.Visible(state, "SkinAds2"));
}

TEST(SkinPanelTest, ASecondRequestWhileAnAdvertisementPlaysDoesNotTakeItsReward) {
  TestGame game;
  game.SetRecord("haveBalls", {0, 15, 16, 17, 1, 2});
  game.Press("SkinPanelButton");
  game.Press("SkinAds1");  // position 4: plays
  game.Press("SkinAds2");  // position 5: one at a time, so this one fails
  game.Frames(2);
  const json state = game.State();
  // The refused request must neither add its own position 5 nor replace the 4 that the playing
  // advertisement is to reward.
  EXPECT_EQ(state["record"]["watchedAds"], json::array({0, 4}));
  EXPECT_TRUE(game.Visible(state, "SkinAds2"));
  // The watched list alone cannot tell a refused request from an ignored one. Exactly one failure
  // line shows that the second was refused and the first was not.
  int failures = 0;
  for (const auto& line : state["log"])
    if (line["text"] == "광고 출력 실패") ++failures;
  EXPECT_EQ(failures, 1);
}

TEST(SkinPanelTest, RepeatsInTheOwnedListAreHandledOncePerOccurrenceInOrder) {
  TestGame game;
  // Skin 3 at positions 4 and 5: the first is watched, the last is not.
  game.SetRecord("haveBalls", {0, 15, 16, 17, 3, 3});
  game.SetRecord("watchedAds", {0, 4});
  game.Press("SkinPanelButton");
  json state = game.State();
  // Both buttons show for the one skin: position 4 is watched and turns Select on, then position 5
  // is not and turns the advertisement button on.
  EXPECT_TRUE(game.Visible(state, "SkinSelect3"));
  EXPECT_TRUE(game.Visible(state, "SkinAds3"));
  game.Press("SkinAds3");
  game.Frames(1);
  // The button rewards position 5, the unwatched occurrence, rather than the first place where
  // skin 3 is found.
  EXPECT_EQ(game.State()["record"]["watchedAds"], json::array({0, 4, 5}));
  state = game.State();
  EXPECT_FALSE(game.Visible(state, "SkinAds3"));
}

TEST(TurretPanelTest, TheChosenTurretGivesTheNextGameItsHeadStart) {
  TestGame game;
  game.Press("TurretPanelButton");
  game.Advance(2);
  json state = game.State();
  ASSERT_TRUE(game.Visible(state, "TurretPanel"));
  EXPECT_FALSE(game.Visible(state, "HomePanel"));
  // Unlike the milestone skins, the seven turrets are all owned from the first run.
  EXPECT_EQ(Ui(state, "TurretConsole")["text"], "Owned turrets: 7 of 7");
  EXPECT_EQ(Ui(state, "TurretSelect0")["text"], "Selected");
  EXPECT_EQ(Ui(state, "TurretSelect0")["handlers"], 0);
  for (int t = 1; t < 7; ++t)
    EXPECT_EQ(Ui(state, "TurretSelect" + std::to_string(t))["text"], "Select");

  game.Press("TurretSelect4");
  state = game.State();
  EXPECT_EQ(state["record"]["selectedTurret"], 4);
  EXPECT_EQ(Ui(state, "TurretSelect4")["text"], "Selected");
  EXPECT_EQ(Ui(state, "TurretSelect0")["text"], "Select");
  game.Press("TurretSelect4");  // the selected button does nothing
  EXPECT_EQ(game.State()["record"]["selectedTurret"], 4);

  // The same button opens the panel and leads back, so a second press here is the way home.
  game.Press("TurretPanelButton");  // back home
  game.Advance(2);
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "HomePanel"));
  EXPECT_FALSE(game.Visible(state, "TurretPanel"));
  game.Press("PlayButton");
  game.Advance(3);
  // The head start is read only after play has begun: with turret 4 chosen, the guided missile
  // level is 2.
  EXPECT_EQ(game.State()["record"]["guidedMissileLv"], 2);
}

// Returns the box by value, so a measurement stays as it was when later presses change the layout.
// A missing object or one without a UiRect gives a default box instead of a null dereference.
gf::UiBox BoxOf(TestGame& game, const std::string& name) {
  const gf::GameObject* object = game.engine().scene().FindAny(name);
  const auto* rect = object ? object->GetComponent<gf::UiRect>() : nullptr;
  return rect ? rect->Box() : gf::UiBox{};
}

// The chosen entry's "Selected" stands where the others' "Select" stand: one column with the
// same edges, each button on its own row's middle and within its row, whichever turret is chosen.
TEST(TurretPanelTest, TheSelectedButtonLinesUpWithTheSelectButtons) {
  TestGame game;
  game.Press("TurretPanelButton");
  game.Advance(2);
  // Turret 0 is selected at this point, so entry 1 is a plain Select button and serves as the
  // fixed reference for the column's edges.
  const gf::UiBox column = BoxOf(game, "TurretSelect1");
  // The distance between neighbouring rows, taken as row 0 minus row 1 because y grows upwards and
  // row 0 is the higher one. A button taller than this would overlap the next row.
  const float pitch =
      BoxOf(game, "TurretToggle0").center().y - BoxOf(game, "TurretToggle1").center().y;
  // The first pass presses the entry that is already selected, which does nothing, so it measures
  // the starting layout.
  for (int chosen = 0; chosen < 7; ++chosen) {
    SCOPED_TRACE("turret " + std::to_string(chosen) + " chosen");
    game.Press("TurretSelect" + std::to_string(chosen));
    ASSERT_EQ(Ui(game.State(), "TurretSelect" + std::to_string(chosen))["text"], "Selected");
    for (int row = 0; row < 7; ++row) {
      const std::string n = std::to_string(row);
      const gf::UiBox button = BoxOf(game, "TurretSelect" + n);
      EXPECT_FLOAT_EQ(button.min.x, column.min.x) << "row " << row;
      EXPECT_FLOAT_EQ(button.max.x, column.max.x) << "row " << row;
      EXPECT_FLOAT_EQ(button.center().y, BoxOf(game, "TurretToggle" + n).center().y)
          << "row " << row;
      EXPECT_LE(button.size().y, pitch) << "row " << row << " reaches into its neighbours";
    }
  }
}

TEST(TurretPanelTest, TheTurretButtonHidesUnderTheScreensThatCoverHome) {
  const std::pair<const char*, const char*> covers[] = {
      {"SkinPanelButton", "CloseSkinPanelButton"},
      {"LeaderboardButton", "CloseLeaderboardButton"},
  };
  for (const auto& [open, close] : covers) {
    SCOPED_TRACE(open);
    // Each pass gets its own directory, so nothing saved under one cover reaches the next.
    TempDir dir;
    TestGame game(dir.path(), WithGamesService(dir.path() / "cloud", dir.path()));
    game.Advance(0.5);  // the games service signs in first
    game.Press(open);
    game.Advance(0.5);
    EXPECT_FALSE(game.Visible(game.State(), "TurretPanelButton"));
    // Being hidden must also mean being unpressable: the command is expected to be refused, and
    // the helper is told not to treat that as a failure.
    game.Do({{"do", "press"}, {"control", "TurretPanelButton"}}, /*expectOk=*/false);
    game.Press(close);
    game.Frames(1);
    EXPECT_TRUE(game.Visible(game.State(), "TurretPanelButton"));
  }
}

TEST(TurretPanelTest, TheChosenTurretStandsOnTheFieldAtTheNextStart) {
  TempDir dir;
  {
    TestGame game(dir.path());
    game.Press("TurretPanelButton");
    game.Advance(2);
    game.Press("TurretSelect6");
    // The game quits and is destroyed at the end of this block before another opens the same
    // directory, so the choice can reach the second game only through what was saved.
    game.Do({{"do", "app"}, {"event", "quit"}});
  }
  TestGame game(dir.path());
  json state = game.State();
  // Checked before any press, so the turret on the field comes from loading the record and not
  // from opening the panel.
  EXPECT_TRUE(game.Visible(state, "Shooter6"));
  for (int t = 0; t < 6; ++t) EXPECT_FALSE(game.Visible(state, "Shooter" + std::to_string(t)));
  EXPECT_TRUE(game.Visible(state, "ShooterSpotLight"));
  // Opening the panel to look keeps the chosen turret on the field and its entry toggled on.
  game.Press("TurretPanelButton");
  game.Advance(2);
  state = game.State();
  ASSERT_TRUE(game.Visible(state, "TurretPanel"));
  // The toggles must follow the saved choice. If entry 0 were on by default, merely looking at the
  // panel would put turret 0 on the field.
  EXPECT_TRUE(Ui(state, "TurretToggle6")["isOn"]);
  EXPECT_FALSE(Ui(state, "TurretToggle0")["isOn"]);
  EXPECT_TRUE(game.Visible(state, "Shooter6"));
  EXPECT_FALSE(game.Visible(state, "Shooter0"));
}

TEST(TurretPanelTest, AToggledTurretShowsOnTheFieldWithoutBeingChosen) {
  TestGame game;
  game.Press("TurretPanelButton");
  game.Advance(2);
  game.Press("TurretToggle3");
  game.Frames(1);
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "Shooter3"));
  for (int t : {0, 1, 2, 4, 5, 6}) EXPECT_FALSE(game.Visible(state, "Shooter" + std::to_string(t)));
  // The toggle only previews: turret 3 stands on the field while the record still names turret 0.
  EXPECT_EQ(state["record"]["selectedTurret"], 0);
  EXPECT_TRUE(game.Visible(state, "ShooterSpotLight"));
}

TEST(CollectionRecordTest, IndicesADamagedSaveCarriesAreLeftOutWithAWarning) {
  TempDir dir;
  {
    std::ofstream(dir.path() / "m_Glimmerfort_data.json")
        << R"({"haveBalls":[0,99,-1,15,3],"watchedAds":[0,-7,1000],"selectedBall":40,)"
        << R"("haveTurrets":[0,9,-3,2],"selectedTurret":-2})";
  }
  // The file has to exist before the game is built, since the record is loaded at start. Of its
  // entries, skins 0, 15 and 3 and turrets 0 and 2 name something real.
  TestGame game(dir.path());
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "Shooter0"));  // the chosen turret names none: turret 0
  game.Press("SkinPanelButton");
  state = game.State();
  // Skin 15 is free and selectable although its position is not in the watched list. Skin 3, a
  // milestone skin at position 4, still asks for its advertisement.
  EXPECT_TRUE(game.Visible(state, "SkinSelect15"));
  EXPECT_TRUE(game.Visible(state, "SkinAds3"));
  // A selected skin of 40 matches no entry, so no button claims the selection; the panel does not
  // fall back to skin 0 as the field does to turret 0.
  for (int s = 0; s < 18; ++s)
    EXPECT_NE(Ui(state, "SkinSelect" + std::to_string(s))["text"], "Selected") << s;
  int warnings = 0;
  for (const auto& line : state["log"])
    if (line["level"] == "warning") ++warnings;
  // A lower bound, so the test does not depend on how many warnings the several bad values
  // produce.
  EXPECT_GE(warnings, 2);
  game.Press("CloseSkinPanelButton");
  game.Press("TurretPanelButton");
  game.Advance(2);
  state = game.State();
  EXPECT_EQ(Ui(state, "TurretSelect2")["text"], "Select");
  // Only turrets 0 and 2 count; 9 and -3 are left out of the total as well as the rows.
  EXPECT_EQ(Ui(state, "TurretConsole")["text"], "Owned turrets: 2 of 7");
  game.Press("TurretPanelButton");
  game.Advance(2);
  game.Press("PlayButton");
  game.Advance(3);
  // The skill card shows that a game still starts from the damaged record after both panels have
  // been opened.
  EXPECT_TRUE(game.Visible(game.State(), "SkillCard0"));
}

}  // namespace
