// The skill choice: offers, the panel's opening and closing, every upgrade, the reset of a new
// game and the restore of a loaded one, on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "scene/ShootingScene.h"
#include "scene/SkillScene.h"
#include "scene/StageScene.h"
#include "shooting/BallPoolManager.h"
#include "skills/SetSkill.h"
#include "skills/SetSkillImage.h"
#include "skills/SkillCatalogue.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"
#include "test_game.h"

namespace {

using Names = std::vector<std::string>;

// The order counts, since tests compare the whole vector with the record's pool. It holds the 12
// skills open from the start; the other eight in kUpgrades are left out because they join the pool
// when the skill they follow reaches its highest level, as laserTerm does after laser.
const Names kStartingPool{"shootSpeed", "doubleShot", "ballPower",  "fragileCube",
                          "ballSpeed",  "protector",  "ballHP",     "passBarrier",
                          "laser",      "headShot",   "kingSlayer", "guidedMissile"};

// Builds a fresh TestGame for each test and reaches the managers through their Instance() calls.
// The accessors look the managers up on every call and keep no reference of their own, so none of
// them may run before SetUp has built the game.
class SkillTest : public ::testing::Test {
 protected:
  // The order matters. Echo goes off before the game is built, so that its start-up lines are not
  // echoed. ResetLv then puts the levels and the pool at their starting values, and the last call
  // throws away what was logged so far, including ResetLv's own line, so a test's first TakeLog
  // holds nothing but what the test caused.
  void SetUp() override {
    gf::Log::SetEchoEnabled(false);
    game_ = std::make_unique<TestGame>();
    skills().ResetLv();
    gf::Log::TakeCaptured();
  }
  // The log settings are static and would outlast the test, so they are put back here. The game
  // itself still exists at this point: game_ is destroyed with the fixture, after TearDown.
  void TearDown() override {
    gf::Log::SetEchoEnabled(true);
    gf::Log::SetCapture(false);
  }

  SkillManager& skills() { return SkillManager::Instance(); }
  GameManager& gm() { return GameManager::Instance(); }
  GameData& data() { return DataManager::Instance().gameData(); }
  float timeScale() { return engine().scene().clock().timeScale; }

  // Runs whole frames of 1/60 s until their sum reaches the given time, so a span that is no
  // multiple of a frame is rounded up. The step is handed to the engine whatever the time scale
  // is, so frames also run while the game stands still.
  void Advance(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) engine().RunFrame(1.0 / 60);
  }
  // Empties the capture as it reads. A second call returns just the lines logged since the first,
  // which is why tests also call it with the result unused, to start from a clean log.
  Names TakeLog() {
    Names texts;
    for (const gf::LogLine& line : gf::Log::TakeCaptured()) texts.push_back(line.text);
    return texts;
  }
  static bool Contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // Valid for 0 to 2, the three cards of the panel. The index is not checked.
  gf::GameObject& card(int i) { return *skills().SkillButtons[i]; }
  std::string cardText(int i) { return card(i).GetComponent<SetSkill>()->SkillName->text; }
  std::string cardPicture(int i) { return card(i).GetComponent<SetSkill>()->SkillImage->sprite; }
  gf::UiButton& button(int i) { return *card(i).GetComponent<gf::UiButton>(); }
  bool panelFlag(const char* parameter) {
    return skills().SkillPanel->GetComponentInChildren<gf::Animator>()->GetBool(parameter);
  }
  // Returns the active children in child order, which the tests read as the order of the history.
  // Hidden children are skipped, so that a thumbnail put away by ResetLv does not count as shown.
  std::vector<gf::GameObject*> thumbnails() {
    std::vector<gf::GameObject*> shown;
    for (gf::GameObject* child : skills().Content->children())
      if (child->activeSelf()) shown.push_back(child);
    return shown;
  }
  std::string picture(const gf::GameObject* thumb) {
    return thumb->GetComponent<SetSkillImage>()->SkillImage->sprite;
  }

  // A game running between waves, past its first choice.
  void PlayBetweenWaves(int wave) {
    // With this flag false, TempShow3Skills takes the path between waves, which moves the camera
    // and lets time run, instead of the first choice, which stops the clock.
    data().isFirstUpgrade = false;
    data().currentWave = wave;
    // The volley has to be running first; otherwise a test could not tell that opening the choice
    // stops it and closing the choice starts it again.
    skills().BallPoolManager->GetComponent<BallPoolManager>()->ShootBallStart();
  }

  gf::Engine& engine() { return game_->engine(); }

  // Filled in SetUp and not in a constructor, so that the log echo is already off when the game
  // starts.
  std::unique_ptr<TestGame> game_;
};

// ---- Offers ----

TEST_F(SkillTest, PoolsOfThreeOrFewerAreOfferedWholeInPoolOrder) {
  // Sizes 0 to 3 cover the whole range in which nothing is drawn at random. The last pool is in
  // neither alphabetical nor starting order, so a sort or a shuffle inside PickThreeSkill would
  // show.
  for (const Names& pool : {Names{}, Names{"laser"}, Names{"ballHP", "laser"},
                            Names{"kingSlayer", "ballHP", "laser"}}) {
    data().skillList = pool;
    EXPECT_EQ(skills().PickThreeSkill(), pool);
  }
}

TEST_F(SkillTest, LargerPoolsOfferThreeDifferentEntriesAndEachCanComeUp) {
  data().skillList = {"shootSpeed", "doubleShot", "ballPower", "laser", "headShot"};
  const Names before = data().skillList;
  std::set<std::string> offeredAtAll;
  std::set<std::string> offeredFirst;
  // Enough draws to make a chance failure negligible: if the five entries are equally likely to
  // come first, a given one misses first place 300 times with a probability of 0.8^300, about
  // 1e-29.
  for (int draw = 0; draw < 300; ++draw) {
    const Names offers = skills().PickThreeSkill();
    // An ASSERT, because offers[0] is read below and would be out of range for an empty result.
    ASSERT_EQ(offers.size(), 3u);
    // A set folds equal names together, so a size of 3 means that no skill was offered twice in
    // one draw.
    EXPECT_EQ(std::set<std::string>(offers.begin(), offers.end()).size(), 3u);
    offeredAtAll.insert(offers.begin(), offers.end());
    offeredFirst.insert(offers[0]);
  }
  EXPECT_EQ(offeredAtAll.size(), 5u);
  EXPECT_EQ(offeredFirst.size(), 5u);
  // Drawing works on the record's pool without using it up or reordering it. A skill leaves the
  // pool by reaching its highest level, not by being offered.
  EXPECT_EQ(data().skillList, before);
}

TEST_F(SkillTest, ShortPoolsHideTheCardsBeyondTheOffers) {
  struct Case {
    Names pool;
    std::vector<bool> shown;
  };
  // The cases run on the same cards without a reset between them, so their order is part of the
  // test: the closing three-skill case proves that cards hidden for the one-skill pool come back.
  for (const Case& c :
       {Case{{"laser", "ballHP", "headShot"}, {true, true, true}},
        Case{{"laser", "ballHP"}, {true, true, false}}, Case{{"laser"}, {true, false, false}},
        Case{{"laser", "ballHP", "headShot"}, {true, true, true}}}) {
    data().skillList = c.pool;
    data().isFirstUpgrade = true;
    skills().TempShow3Skills();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(card(i).activeSelf(), c.shown[i]) << "card " << i;
    // Pools of three or fewer are offered in pool order, so card i must show pool entry i. The
    // loop ends with the pool and leaves the text of hidden cards unchecked.
    for (size_t i = 0; i < c.pool.size(); ++i)
      EXPECT_EQ(cardText(static_cast<int>(i)), Tr(FindSkill(c.pool[i])->card));
  }
}

// Covers the empty pool on both paths: at the first choice, and between waves on either side of
// wave 75. In both, the state a pick would leave has to be reached without a panel, or the game
// would wait for a press that cannot come.
TEST_F(SkillTest, AnEmptyPoolOpensNoPanelAndPlayGoesOnAsAfterAPick) {
  data().skillList.clear();
  data().isFirstUpgrade = true;
  TakeLog();
  skills().TempShow3Skills();
  const Names expected{"업그레이드가 모두 다됐음.",
                       "no skill is left to offer: the game goes on without a skill choice"};
  const Names firstLog = TakeLog();
  for (const std::string& line : expected) EXPECT_TRUE(Contains(firstLog, line)) << line;
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  EXPECT_FALSE(gm().skillPannelOnCheck);
  EXPECT_FALSE(data().isFirstUpgrade);
  // The first choice normally sets the time scale to 0 and a pick sets it back. With no card to
  // press, the clock must not be left stopped.
  EXPECT_EQ(timeScale(), 1);
  // The cards keep their active state and get no handler, so the empty offer returns before it
  // touches them.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(card(i).activeSelf());
    EXPECT_EQ(button(i).handlerCount(), 0);
  }

  // Between waves (a boss died and stopped production) nothing moves either: no warp, no
  // clearing, no volley stop; production goes on at once, as the glide back to play would.
  // The production task's wait after the boss wave's row has let both of its guards go.
  for (int wave : {10, 80}) {
    // Wave 10 would normally bring the cards and wave 80 the question about an extra skill. With
    // an empty pool neither may appear, so both waves expect the same result.
    SCOPED_TRACE(wave);
    PlayBetweenWaves(wave);
    data().isCubeProduce = false;
    gm().isAlreadyCubeProduce = false;
    gm().isTriggerd1 = false;
    // Set active by hand, because the usual path between waves hides the frame; finding it still
    // active below proves that this path was not taken.
    skills().Frame->SetActive(true);
    TakeLog();
    skills().TempShow3Skills();
    const Names log = TakeLog();
    for (const std::string& line : expected) EXPECT_TRUE(Contains(log, line)) << line;
    EXPECT_FALSE(gm().skillPannelOnCheck);
    EXPECT_TRUE(data().isCubeProduce);
    EXPECT_TRUE(gm().isAlreadyCubeProduce);
    // Three seconds is the wait after which the other tests find the panel or the question open,
    // so anything started late would have shown up by now.
    Advance(3);
    EXPECT_TRUE(gm().isAlreadyBallProduce);
    EXPECT_TRUE(skills().Frame->activeSelf());
    EXPECT_FALSE(data().isWarpStart);
    EXPECT_FALSE(gm().AskOneMoreSkillPanel->activeSelf());
  }
}

// A pool of exactly three makes the offer fixed, so names and pictures can be checked card by card
// without seeding the random numbers.
TEST_F(SkillTest, CardsShowTheOfferedSkillAndItsPicture) {
  data().skillList = {"kingSlayer", "guidedMissile", "ballHP"};
  data().isFirstUpgrade = true;
  skills().TempShow3Skills();
  EXPECT_EQ(cardText(0), "King Slayer");
  EXPECT_EQ(cardText(1), "Missile");
  EXPECT_EQ(cardText(2), "Ball HP");
  EXPECT_EQ(cardPicture(0), skills().KingSlayerSprite);
  EXPECT_EQ(cardPicture(1), skills().GuidedMissileSprite);
  EXPECT_EQ(cardPicture(2), skills().BallHpSprite);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(button(i).handlerCount(), 1);  // the pick: upgrade, then close
}

TEST_F(SkillTest, CardWidgetKnowsOnlyExactSkillNames) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Calls the widget directly, past the manager. The lookup is case-sensitive, so "KingSlayer" is
  // unknown although "kingSlayer" is not, and the picture is set as given even when the name is
  // unknown.
  SetSkill& widget = *card(0).GetComponent<SetSkill>();
  for (const Case& c :
       {Case{"kingSlayer", "King Slayer"}, Case{"KingSlayer", "Unknown"},
        Case{"diagonalShotPower", "Multi Shot Power"}, Case{"fragileCube", "Bomb Cube"},
        Case{"", "Unknown"}, Case{"Default", "Unknown"}}) {
    widget.SettingSkill(c.name, "some_picture");
    EXPECT_EQ(widget.SkillName->text, c.text) << '"' << c.name << '"';
    EXPECT_EQ(widget.SkillImage->sprite, "some_picture");
  }
}

// The record counts from 1 for a skill not taken, so the level the player has is the stored value
// minus one, and the stored value is the level a pick brings. A stored 3 means two picks so far
// and reads "Lv 2 → 3"; a stored 1 reads as new instead of "Lv 0 → 1".
TEST_F(SkillTest, CardsSayWhatTheSkillDoesAndTheLevelItBringsInTheLanguageShown) {
  SetSkill& widget = *card(0).GetComponent<SetSkill>();
  struct Case {
    const char* name;
    int level;  // as the record keeps it: 1 not taken
    const char* effect;
    const char* step;
  };
  for (const Case& c : {Case{"ballPower", 1, "Every ball hits harder", "NEW"},
                        Case{"ballPower", 3, "Every ball hits harder", "Lv 2 \u2192 3"},
                        Case{"headShot", 1, "Every fourth volley is critical", "NEW"},
                        Case{"ballHP", 10, "Balls bounce longer", "Lv 9 \u2192 10"}}) {
    // The arrow binds tighter than .*, so this first takes the member pointer from the catalogue
    // entry and then applies it to the record. The name must be in the catalogue for that.
    data().*FindSkill(c.name)->level = c.level;
    widget.SettingSkill(c.name, "some_picture");
    EXPECT_EQ(widget.SkillEffect->text, c.effect) << c.name;
    EXPECT_EQ(widget.SkillLevel->text, c.step) << c.name << " at " << c.level;
  }
  ApplyLanguage(engine().scene(), Language::Korean);
  data().ballPowerLv = 3;
  // The skill is set again after the language change, and the texts are checked after that call;
  // the test does not claim that a card already filled is translated by ApplyLanguage alone.
  widget.SettingSkill("ballPower", "some_picture");
  EXPECT_EQ(widget.SkillEffect->text, "모든 공의 파워 증가");
  EXPECT_EQ(widget.SkillLevel->text, "Lv 2 \u2192 3");
  data().ballPowerLv = 1;
  widget.SettingSkill("ballPower", "some_picture");
  EXPECT_EQ(widget.SkillLevel->text, "신규");
  ApplyLanguage(engine().scene(), Language::English);
  // A stray name says nothing it cannot know.
  widget.SettingSkill("megaBall", "some_picture");
  EXPECT_EQ(widget.SkillEffect->text, "");
  EXPECT_EQ(widget.SkillLevel->text, "");
}

// A name outside the catalogue is neither dropped from the offer nor fatal. Its card still gets
// one handler, so a player who presses it gets out of the panel, with nothing added to the
// history.
TEST_F(SkillTest, AStrayNameShowsTheFallbackAndItsCardOnlyCloses) {
  data().skillList = {"laser", "megaBall"};
  data().isFirstUpgrade = true;
  skills().TempShow3Skills();
  EXPECT_TRUE(Contains(TakeLog(), "스킬에 해당하는 스프라이트를 찾을 수 없습니다."));
  EXPECT_EQ(cardText(1), "Unknown");
  EXPECT_EQ(cardPicture(1), skills().tempSprite);
  EXPECT_EQ(button(1).handlerCount(), 1);
  button(1).Click();
  EXPECT_TRUE(data().upgradeHistory.empty());
  // Longer than the 0.4 s the panel takes to close.
  Advance(0.5);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
}

// ---- The first choice of a game ----

TEST_F(SkillTest, FirstChoiceStopsTheGameUntilACardIsPicked) {
  data().isFirstUpgrade = true;
  // Switched on beforehand, so that the check below proves that the first choice hides the refresh
  // button and does not merely find it hidden.
  skills().ResetSkillBtn->SetActive(true);
  skills().TempShow3Skills();
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(skills().SkillPanel->activeSelf());
  EXPECT_FALSE(skills().ResetSkillBtn->activeSelf());
  EXPECT_TRUE(panelFlag("open"));
  EXPECT_TRUE(gm().skillPannelOnCheck);
  EXPECT_FALSE(gm().isMissileSound);
  Advance(2);  // the game stands still: the panel waits for the player
  EXPECT_TRUE(skills().SkillPanel->activeSelf());

  // Read before the press. The offer comes from the full starting pool and is random, so the test
  // learns which skill it takes from the card itself.
  const std::string picked = cardText(0);
  ASSERT_TRUE(button(0).Click());
  // The upgrade comes first, then the panel starts closing with the time running again.
  ASSERT_EQ(data().upgradeHistory.size(), 1u);
  // The history keeps the internal name while the card shows a translated one, so the name is sent
  // through the catalogue and Tr before the two are compared.
  EXPECT_EQ(Tr(FindSkill(data().upgradeHistory[0])->card), picked);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(panelFlag("close"));
  EXPECT_FALSE(gm().skillPannelOnCheck);
  EXPECT_TRUE(skills().SkillPanel->activeSelf());

  // Just past the 0.4 s of the closing. The states checked from here on belong to the end of the
  // close and not to the press.
  Advance(0.45);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  // Cleared once the panel has closed, so the next TempShow3Skills takes the path between waves.
  // ResetLv can stop the close before this point, and the flag then stays true.
  EXPECT_FALSE(data().isFirstUpgrade);
  EXPECT_FALSE(gm().PauseTip->activeSelf());
  EXPECT_FALSE(gm().SkillTip->activeSelf());
  EXPECT_TRUE(gm().Arrow1->activeSelf() && gm().Arrow2->activeSelf() && gm().Arrow3->activeSelf());
  EXPECT_TRUE(skills().Frame->activeSelf());
  EXPECT_FALSE(data().isWarpStart);  // no warp for the first choice
}

// ---- One pick per panel ----

// Every kind of panel, opened as the game opens it.
struct PanelKind {
  // Serves as the printed parameter and, with everything but letters and digits removed, as the
  // test's name. The names must therefore still differ after that: "between waves, refreshed"
  // becomes "betweenwavesrefreshed".
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Advance
  // is a protected member of the fixture, so the test hands it in as a callback.
  void (*open)(SkillManager& skills, GameData& data, const std::function<void(double)>& advance);
};

const PanelKind kPanelKinds[] = {
    {"a game's first choice",
     [](SkillManager& skills, GameData& data, const auto&) {
       data.isFirstUpgrade = true;
       skills.TempShow3Skills();
     }},
    {"between waves",
     [](SkillManager& skills, GameData& data, const auto& advance) {
       data.isFirstUpgrade = false;
       skills.TempShow3Skills();
       // Between waves the panel appears after the camera has moved, so it needs this wait. The
       // first choice opens its panel within the call and needs none.
       advance(3);
     }},
    {"between waves, refreshed",
     [](SkillManager& skills, GameData& data, const auto& advance) {
       data.isFirstUpgrade = false;
       skills.TempShow3Skills();
       advance(3);
       // A refresh runs the camera move a second time, hence the second wait before the cards can
       // be pressed.
       skills.TempShow3Skills_Reset();
       advance(3);
     }},
    {"redrawn",
     [](SkillManager& skills, GameData& data, const auto&) {
       data.isFirstUpgrade = true;
       skills.TempShow3Skills();
       skills.Reset3Skills();
     }},
    {"the top level's extra skill",
     [](SkillManager& skills, GameData& data, const auto& advance) {
       data.isFirstUpgrade = false;
       // Any wave from 75 on would do: there TempShow3Skills wires no cards, and OneMoreSkill is
       // what opens the panel.
       data.currentWave = 90;
       skills.TempShow3Skills();
       advance(3);
       skills.OneMoreSkill();
     }},
};

// GoogleTest finds this overload by the argument's type and prints the name; without it the
// parameter would appear as raw bytes in a failure message.
void PrintTo(const PanelKind& kind, std::ostream* out) {
  *out << kind.name;
}

class OnePickPerPanelTest : public SkillTest, public ::testing::WithParamInterface<PanelKind> {};

// The cards stay up for the 0.4 s of the closing: a second press there, on the same card or
// another, grants nothing more and starts no second closing.
TEST_P(OnePickPerPanelTest, PressesWhileThePanelClosesGrantNothingMore) {
  data().skillList = {"ballHP", "ballPower", "kingSlayer"};  // offered in this order
  GetParam().open(skills(), data(), [this](double s) { Advance(s); });
  ASSERT_TRUE(skills().SkillPanel->activeSelf());
  ASSERT_TRUE(button(0).Click());
  // The presses come at about 0.1, 0.2, 0.3 and 0.4 s into the closing: first the card already
  // taken, then the two others, then the first again.
  for (int i : {0, 1, 2, 0}) {
    Advance(0.1);
    // The result of Click is ignored on purpose. Whether the button refuses the press or its
    // handler does nothing is left open; what counts is the record checked below.
    button(i).Click();
  }
  EXPECT_EQ(data().upgradeHistory, (Names{"ballHP"}));
  // Level 2 is one pick above the starting level 1, and ballPower still at 1 shows that the press
  // on the second card granted nothing.
  EXPECT_EQ(data().ballHpLv, 2);
  EXPECT_EQ(data().ballPowerLv, 1);
  Advance(0.5);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfPanel, OnePickPerPanelTest, ::testing::ValuesIn(kPanelKinds),
                         [](const auto& test) {
                           // GoogleTest accepts letters, digits and underscores in a parameter's
                           // name, so the spaces, commas and apostrophes have to go. The cast to
                           // unsigned char is needed because isalnum is undefined for negative
                           // char values.
                           std::string name;
                           for (const char c : std::string(test.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// ---- Between waves ----

TEST_F(SkillTest, BetweenWavesTheFieldClearsAndTheVolleyStopsWhileTimeRuns) {
  PlayBetweenWaves(10);
  CubeProducer& producer = *skills().cubeProducer;
  // Puts a real cube on the field, and the ASSERT below confirms that the tag search finds it.
  // Without it, the later check for an empty field would pass even if nothing were cleared.
  engine().scene().pool().Spawn(producer.stageCubes[0].stageCubeSeries[0], {0, 1, -10},
                                producer.CubeCotroller);
  ASSERT_FALSE(engine().scene().FindAllWithTag("Cube").empty());

  skills().TempShow3Skills();
  // Unlike the first choice, this path leaves the clock running: the camera move that ends with
  // the panel needs it.
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(engine().scene().FindAllWithTag("Cube").empty());
  EXPECT_FALSE(skills().Frame->activeSelf());
  EXPECT_FALSE(gm().isAlreadyBallProduce);
  // Wired at once, shown once the camera has arrived in the warp view.
  EXPECT_EQ(button(0).handlerCount(), 1);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  Advance(3);
  EXPECT_TRUE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(data().isWarpStart);

  ASSERT_TRUE(button(2).Click());
  Advance(0.45);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(skills().Frame->activeSelf());
  EXPECT_TRUE(gm().isAlreadyBallProduce);  // the volley runs again
  EXPECT_FALSE(data().isWarpStart);        // and the camera heads back to play
  EXPECT_EQ(data().upgradeHistory.size(), 1u);
}

// 75 is the first wave without a regular choice. The player is asked about an extra skill instead,
// and the volley stays stopped until that question is answered.
TEST_F(SkillTest, FromWaveSeventyFiveNoCardsAreWiredAndNoPanelOpens) {
  PlayBetweenWaves(75);
  skills().TempShow3Skills();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(button(i).handlerCount(), 0);
  Advance(3);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(gm().AskOneMoreSkillPanel->activeSelf());
  EXPECT_FALSE(gm().isAlreadyBallProduce);
}

TEST_F(SkillTest, DecliningTheExtraSkillGoesBackToPlay) {
  PlayBetweenWaves(80);
  skills().TempShow3Skills();
  Advance(3);
  ASSERT_TRUE(gm().AskOneMoreSkillPanel->activeSelf());
  gf::GameObject* decline = gm().AskOneMoreSkillPanel->FindChild("NoThanksButton");
  ASSERT_NE(decline, nullptr);
  ASSERT_TRUE(decline->GetComponent<gf::UiButton>()->Click());
  // The flag records that the offer was answered, not that it was accepted: it also becomes true
  // after a pick from the extra panel.
  EXPECT_TRUE(data().oneMoreSkill);
  EXPECT_FALSE(gm().skillPannelOnCheck);
  EXPECT_TRUE(gm().isAlreadyBallProduce);
  Advance(0.1);
  EXPECT_FALSE(gm().AskOneMoreSkillPanel->activeSelf());
}

TEST_F(SkillTest, TheExtraSkillOpensThePanelAtAnyWaveAndItsPickAnswersTheOffer) {
  PlayBetweenWaves(90);
  skills().TempShow3Skills();
  Advance(3);
  // Both flags are raised by hand to see who clears them: OneMoreSkill takes back isOneMoreSkill
  // at once, while isADPlaying stays until a card is pressed.
  gm().isOneMoreSkill = true;
  gm().isADPlaying = true;
  skills().OneMoreSkill();
  EXPECT_FALSE(gm().isOneMoreSkill);
  EXPECT_TRUE(gm().skillPannelOnCheck);
  // No frames run between OneMoreSkill and this check, so the panel must open within the call,
  // without another camera move.
  EXPECT_TRUE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(panelFlag("open"));
  ASSERT_EQ(button(0).handlerCount(), 1);

  button(0).Click();
  EXPECT_EQ(data().upgradeHistory.size(), 1u);
  EXPECT_TRUE(data().oneMoreSkill);
  EXPECT_FALSE(gm().isADPlaying);
  EXPECT_FALSE(gm().skillPannelOnCheck);
  Advance(0.5);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(gm().isAlreadyBallProduce);
}

// ---- Refreshing ----

TEST_F(SkillTest, ARefreshDrawsAnewFromTheSamePool) {
  PlayBetweenWaves(10);
  skills().TempShow3Skills();
  Advance(3);
  gm().isADPlaying = true;

  // Seeding twice with the same number makes the refresh repeat the draw made here. This holds as
  // long as the refresh uses no random number before it picks its skills; an earlier draw there
  // would shift the result and fail the comparison.
  gf::Rng().Seed(7);
  const Names expected = skills().PickThreeSkill();
  gf::Rng().Seed(7);
  skills().TempShow3Skills_Reset();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cardText(i), Tr(FindSkill(expected[i])->card));
  EXPECT_TRUE(gm().isResetSkill);
  EXPECT_TRUE(gm().skillPannelOnCheck);
  EXPECT_FALSE(skills().ResetSkillBtn->activeSelf());
  EXPECT_TRUE(panelFlag("reset"));

  // The move runs again and shows the panel, this time without the refresh button.
  Advance(3);
  EXPECT_TRUE(skills().SkillPanel->activeSelf());
  // The button stays hidden after the panel returns, so one panel can be refreshed once.
  EXPECT_FALSE(skills().ResetSkillBtn->activeSelf());
  button(1).Click();
  EXPECT_FALSE(gm().isADPlaying);
  Advance(0.5);
  EXPECT_FALSE(skills().SkillPanel->activeSelf());
  EXPECT_TRUE(gm().isAlreadyBallProduce);
}

// A hidden panel is worth a warning but does not stop the redraw: the cards are filled and wired,
// the pending isResetSkill is cleared, and the two-skill pool hides the third card as usual.
TEST_F(SkillTest, RedrawingWithThePanelHiddenWarnsAndStillRedraws) {
  data().skillList = {"laser", "ballHP"};
  gm().isResetSkill = true;
  skills().Reset3Skills();
  EXPECT_TRUE(Contains(TakeLog(), "스킬 패널창이 열려 있지 않은 상태입니다."));
  EXPECT_FALSE(gm().isResetSkill);
  EXPECT_TRUE(panelFlag("reset"));
  EXPECT_EQ(cardText(0), "Laser");
  EXPECT_EQ(cardText(1), "Ball HP");
  EXPECT_FALSE(card(2).activeSelf());
  EXPECT_EQ(button(0).handlerCount(), 1);
}

// ---- Upgrades ----

struct UpgradeCase {
  // One row per upgrade method, tying it to its skill name, its level in the record and what it
  // logs. diagonalShot has no progress text because it reports its count of shots and not its
  // level; MultiShotRaisesTheDiagonalCountAndReportsIt checks that line.
  void (SkillManager::*upgrade)();
  const char* skill;
  int GameData::*level;
  // Counted as the record does, from 1 for not taken, so a skill can be taken highest - 1 times:
  // nine times for ballHP with its 10.
  int highest;
  Names followUps;        // joined the end of the pool at the highest level, in this order
  const char* guard;      // logged when refused
  // May equal the guard text, as for protector. The test keeps the two apart by emptying the log
  // after each raise.
  const char* atHighest;  // logged when the highest level is reached ("" for none)
  const char* progress;   // logged with the level at every raise ("" for none)
};

// clang-format off
const UpgradeCase kUpgrades[] = {
    {&SkillManager::UpgradeShootSpeed, "shootSpeed", &GameData::shootSpeedLv, 4, {},
     "이미 슛 스피드 만렙!", "", "슛 업그레이드. 현재 레벨: "},
    {&SkillManager::UpgradeDoubleShot, "doubleShot", &GameData::doubleShotLv, 3, {"diagonalShot"},
     "더블샷 레벨 만렙", "", "더블샷 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeDiagonalShot, "diagonalShot", &GameData::diagonalShotLv, 2,
     {"diagonalShotPower"}, "대각추가샷 레벨 만렙", "", ""},
    {&SkillManager::UpgradeDiagonalPower, "diagonalShotPower", &GameData::diagonalPowerLv, 5, {},
     "대각추가샷 레벨 만렙", "", "대각추가샷 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeBallPower, "ballPower", &GameData::ballPowerLv, 5, {},
     "볼 파워 레벨 만렙", "", "파워 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeFragileCube, "fragileCube", &GameData::fragileCubeLv, 2,
     {"fragilePower"}, "깨지는 큐브 레벨 만렙", "", "깨지는 큐브 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeFragilePower, "fragilePower", &GameData::fragilePowerLv, 5, {},
     "깨지는 큐브 레벨 만렙", "", "깨지는 큐브 파워 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeBallSpeed, "ballSpeed", &GameData::ballSpeedLv, 5, {},
     "이미 볼 스피드 만렙!", "", "볼스피드 업그레이드. 현재 레벨: "},
    {&SkillManager::UpgradeProtectorPower, "protectorPower", &GameData::protectorPowerLv, 4, {},
     "프로텍터 파워 레벨 만렙", "프로텍터 파워 레벨 만렙",
     "프로텍터 파워 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeProtectorSpeed, "protectorSpeed", &GameData::protectorSpeedLv, 4, {},
     "프로텍터 스피드 레벨 만렙", "프로텍터 스피드 레벨 만렙",
     "프로텍터 스피드 업그레이드 완료! 현재 레벨: "},
    {&SkillManager::UpgradeProtector, "protector", &GameData::protectorLv, 2,
     {"protectorPower", "protectorSpeed"}, "프로텍터 레벨 만렙", "프로텍터 레벨 만렙", ""},
    {&SkillManager::UpgradeBallHP, "ballHP", &GameData::ballHpLv, 10, {},
     "볼 HP 레벨 만렙", "볼 HP 레벨 만렙", ""},
    {&SkillManager::UpgradePassBarrier, "passBarrier", &GameData::passBarrierLv, 2, {},
     "배리어 통과 레벨 만렙!", "배리어 통과 스킬 획득", ""},
    {&SkillManager::UpgradeLaser, "laser", &GameData::laserLv, 2, {"laserTerm"},
     "레이저 생성 만렙", "레이저 스킬 획득", ""},
    {&SkillManager::UpgradeLaserTerm, "laserTerm", &GameData::laserTermLv, 5, {},
     "레이저 만렙", "레이저 레벨 만렙", ""},
    {&SkillManager::UpgradeHeadShot, "headShot", &GameData::headShotLv, 2, {"headShotPower"},
     "헤드샷 스킬 이미 획득", "헤드샷 스킬 획득", ""},
    {&SkillManager::UpgradeHeadShotPower, "headShotPower", &GameData::headShotPowerLv, 6, {},
     "헤드샷 파워 레벨 만렙", "헤드샷 파워 만렙", ""},
    {&SkillManager::UpgradeKingSlayer, "kingSlayer", &GameData::kingSlayerLv, 5, {},
     "킹슬레이어 레벨 만렙", "킹슬레이어레벨 만렙", ""},
    {&SkillManager::UpgradeGuidedMissile, "guidedMissile", &GameData::guidedMissileLv, 2,
     {"guidedMissilePower"}, "유도탄 레벨 만렙", "유도탄 만렙", ""},
    {&SkillManager::UpgradeGuidedMissilePower, "guidedMissilePower",
     &GameData::guidedMissilePowerLv, 5, {}, "유도탄 파워 레벨 만렙", "유도탄 파워 만렙", ""},
};
// clang-format on

TEST_F(SkillTest, EveryUpgradeClimbsToItsHighestLevelThenRefuses) {
  for (const UpgradeCase& c : kUpgrades) {
    SCOPED_TRACE(c.skill);
    // Every row starts from a fresh game, so follow-ups and thumbnails of the row before do not
    // leak into its counts.
    skills().ResetLv();
    // A follow-up skill is in the pool by the time it is offered.
    if (!Contains(data().skillList, c.skill)) data().skillList.push_back(c.skill);
    // Example with laser: the pool goes from 12 to 13 entries here, loses laser at level 2 and
    // gains laserTerm, which leaves 13. For kingSlayer itself this is a second copy, and it must
    // still be there after the first one is removed.
    data().skillList.push_back("kingSlayer");  // a later duplicate must survive the removal
    const size_t poolSize = data().skillList.size();
    TakeLog();

    // Starts at 2, the level after the first pick. shootSpeed with its highest level of 4 is
    // raised three times, to 2, 3 and 4.
    for (int level = 2; level <= c.highest; ++level) {
      (skills().*c.upgrade)();
      EXPECT_EQ(data().*c.level, level);
      EXPECT_EQ(data().upgradeHistory.size(), static_cast<size_t>(level - 1));
      EXPECT_EQ(data().upgradeHistory.back(), c.skill);
      const Names log = TakeLog();
      if (*c.progress) {
        EXPECT_TRUE(Contains(log, c.progress + std::to_string(level))) << level;
      }
      const bool top = level == c.highest;
      if (*c.atHighest) {
        // Compared with top instead of just expected at the end, so the message must also be
        // absent at the lower levels.
        EXPECT_EQ(Contains(log, c.atHighest), top) << level;
      }
      // A skill stays on offer until its highest level. kingSlayer is the exception in this check
      // because the duplicate added above keeps its name in the pool.
      EXPECT_EQ(Contains(data().skillList, c.skill), !top || c.skill == std::string("kingSlayer"))
          << level;
    }
    // Each raise adds a thumbnail, repeats of the same skill included.
    EXPECT_EQ(thumbnails().size(), static_cast<size_t>(c.highest - 1));
    // Guards the iterator arithmetic below, which would step before the start of a pool shorter
    // than the list of follow-ups. An empty list compares equal without further ado.
    ASSERT_GE(data().skillList.size(), c.followUps.size());
    EXPECT_TRUE(std::equal(c.followUps.begin(), c.followUps.end(),
                           data().skillList.end() - static_cast<long>(c.followUps.size())));
    EXPECT_EQ(data().skillList.size(), poolSize - 1 + c.followUps.size())
        << "only its own first entry leaves the pool";

    // A copy of the whole record, so the comparison after the refused call catches a change in any
    // field that takes part in the equality, not just in the level.
    const GameData before = data();
    (skills().*c.upgrade)();
    // Compares the complete log: a refused upgrade writes its guard line and nothing else.
    EXPECT_EQ(TakeLog(), Names{c.guard});
    EXPECT_EQ(data(), before);
    EXPECT_EQ(thumbnails().size(), static_cast<size_t>(c.highest - 1));
  }
}

// ResetLv sets a wait of 0.6 and a speed of 12. The three raises lower the wait to 0.2, and the
// four raises add 4 each up to 28. The extra call at the end is refused at the highest level and
// must leave both values alone.
TEST_F(SkillTest, ShootAndBallSpeedsFollowTheirLevels) {
  for (float wait : {0.4f, 0.3f, 0.2f}) {
    skills().UpgradeShootSpeed();
    EXPECT_FLOAT_EQ(data().shootSpeed, wait);
  }
  for (float speed : {16.0f, 20.0f, 24.0f, 28.0f}) {
    skills().UpgradeBallSpeed();
    EXPECT_FLOAT_EQ(data().ballSpeed, speed);
  }
  skills().UpgradeShootSpeed();
  skills().UpgradeBallSpeed();
  EXPECT_FLOAT_EQ(data().shootSpeed, 0.2f);
  EXPECT_FLOAT_EQ(data().ballSpeed, 28.0f);
}

TEST_F(SkillTest, MultiShotRaisesTheDiagonalCountAndReportsIt) {
  // The count is a field apart from diagonalShotLv. It is read first, so the test asks for one
  // more shot and does not fix the number a game starts with.
  const int count = data().diagonalShot;
  skills().UpgradeDiagonalShot();
  EXPECT_EQ(data().diagonalShot, count + 1);
  EXPECT_TRUE(
      Contains(TakeLog(), "대각추가샷 업그레이드 완료! 현재 레벨: " + std::to_string(count + 1)));
}

TEST_F(SkillTest, TheProtectorShowsAtOnce) {
  EXPECT_FALSE(skills().BallProtector->activeSelf());
  skills().UpgradeProtector();
  EXPECT_TRUE(skills().BallProtector->activeSelf());
}

TEST_F(SkillTest, MissilePowerIsRefusedAtItsTopWhateverTheMissileLevel) {
  // Level 1 means the missile itself was never taken. The power upgrade still answers with its own
  // guard line, so the refusal depends on the power level of 5 alone.
  data().guidedMissileLv = 1;
  data().guidedMissilePowerLv = 5;
  skills().UpgradeGuidedMissilePower();
  EXPECT_EQ(TakeLog(), Names{"유도탄 파워 레벨 만렙"});
  EXPECT_TRUE(data().upgradeHistory.empty());
}

TEST_F(SkillTest, DamagedLevelsNeverReadOutsideTheValueTables) {
  // One raise still leaves the level far below the range, and the value then comes from the start
  // of the table: 0.6 for the wait and 12 for the speed, the same as after ResetLv.
  data().shootSpeedLv = -7;
  skills().UpgradeShootSpeed();
  EXPECT_FLOAT_EQ(data().shootSpeed, 0.6f);
  data().ballSpeedLv = -3;
  skills().UpgradeBallSpeed();
  EXPECT_FLOAT_EQ(data().ballSpeed, 12.0f);
}

// ---- A new game, its turret, a loaded game ----

TEST_F(SkillTest, ResetLvStartsEveryGameAfresh) {
  // Takes each of the 20 skills once in table order, so there are raised levels, follow-ups,
  // thumbnails and a visible protector for the reset to undo.
  for (const UpgradeCase& c : kUpgrades) (skills().*c.upgrade)();
  // These two values must survive ResetLv. They differ from each other, so a mix-up between the
  // fields would show as well.
  data().ADBonusballPower = 4;
  data().defaultBallPower = 3;
  data().shootSpeed = 0.8f;  // what a fresh record holds
  data().isFirstUpgrade = true;
  skills().TempShow3Skills();
  button(0).Click();  // the panel starts closing, and the reset stops it
  TakeLog();

  skills().ResetLv();
  EXPECT_EQ(TakeLog(), Names{"skillList 초기화!"});
  EXPECT_EQ(data().skillList, kStartingPool);
  for (const SkillInfo& skill : kSkillCatalogue) EXPECT_EQ(data().*skill.level, 1) << skill.name;
  EXPECT_FLOAT_EQ(data().shootSpeed, 0.6f);
  EXPECT_FLOAT_EQ(data().ballSpeed, 12.0f);
  EXPECT_TRUE(data().upgradeHistory.empty());
  EXPECT_TRUE(thumbnails().empty());
  EXPECT_FALSE(skills().BallProtector->activeSelf());
  EXPECT_EQ(data().ADBonusballPower, 4);
  EXPECT_EQ(data().defaultBallPower, 3);
  EXPECT_FALSE(skills().SkillPanel->activeSelf()) << "a close cut short takes the panel away";
  // Well past the 0.4 s of the closing. If the close were still running, its end would have turned
  // isFirstUpgrade to false by now.
  Advance(1);
  EXPECT_TRUE(data().isFirstUpgrade) << "the close was stopped";
}

TEST_F(SkillTest, TurretFiveStartsWithLaserAndProtector) {
  skills().UpgradeLaser();
  skills().UpgradeProtector();
  EXPECT_EQ(data().laserLv, 2);
  EXPECT_EQ(data().protectorLv, 2);
  EXPECT_EQ(data().upgradeHistory, (Names{"laser", "protector"}));
  const std::vector<gf::GameObject*> shown = thumbnails();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(picture(shown[0]), skills().LaserSprite);
  EXPECT_EQ(picture(shown[1]), skills().ProtectorSprite);
  // Follow-ups are appended as their parents are taken: laser first brings laserTerm, then
  // protector brings its two. The pool goes from 12 to 10 and then to 13 entries.
  Names expected = kStartingPool;
  std::erase(expected, "laser");
  std::erase(expected, "protector");
  expected.insert(expected.end(), {"laserTerm", "protectorPower", "protectorSpeed"});
  EXPECT_EQ(data().skillList, expected);
  EXPECT_TRUE(skills().BallProtector->activeSelf());
}

TEST_F(SkillTest, ThumbnailsReuseThePoolAndKeepTheHistoryOrder) {
  skills().UpgradeBallHP();
  skills().UpgradeKingSlayer();
  skills().ResetLv();
  skills().UpgradeHeadShot();
  skills().UpgradeBallPower();
  skills().UpgradeBallHP();
  const std::vector<gf::GameObject*> shown = thumbnails();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(picture(shown[0]), skills().HeadShotSprite);
  EXPECT_EQ(picture(shown[1]), skills().BallPowerSprite);
  EXPECT_EQ(picture(shown[2]), skills().BallHpSprite);
  // Two thumbnails before the reset and three after it make three copies and not five: the first
  // two are used again and one is added.
  EXPECT_EQ(engine().scene().pool().CopiesOf(skills().SkillThumb.name), 3);
  // Laid out left to right in the order taken.
  EXPECT_LT(shown[0]->GetComponent<gf::UiRect>()->Box().min.x,
            shown[1]->GetComponent<gf::UiRect>()->Box().min.x);
  EXPECT_LT(shown[1]->GetComponent<gf::UiRect>()->Box().min.x,
            shown[2]->GetComponent<gf::UiRect>()->Box().min.x);
}

// A skill taken again takes no new place: its thumbnail goes over the earlier one and counts.
TEST_F(SkillTest, ARepeatedSkillKeepsItsPlaceAndCountsItsTimes) {
  skills().UpgradeBallHP();
  skills().UpgradeLaser();
  skills().UpgradeBallHP();
  const std::vector<gf::GameObject*> shown = thumbnails();
  // Three thumbnails for two different skills: the second ballHP gets its own copy, placed exactly
  // over the first.
  ASSERT_EQ(shown.size(), 3u);
  auto box = [](const gf::GameObject* thumb) { return thumb->GetComponent<gf::UiRect>()->Box(); };
  auto level = [](const gf::GameObject* thumb) {
    return thumb->FindChild(kThumbnailLevelName)->GetComponent<gf::UiText>()->text;
  };
  EXPECT_EQ(box(shown[2]).min, box(shown[0]).min);
  EXPECT_LT(box(shown[0]).min.x, box(shown[1]).min.x);
  // The literal is split because a hex escape takes in all hex digits that follow it; written in
  // one piece, the 1 would become part of the escape.
  EXPECT_EQ(level(shown[0]),
            "\xC3\x97"
            "1");
  EXPECT_EQ(level(shown[1]),
            "\xC3\x97"
            "1");
  // The count belongs to the moment of taking: the new copy says 2, while the older one beneath it
  // keeps its 1.
  EXPECT_EQ(level(shown[2]),
            "\xC3\x97"
            "2");
  // Drawn last, the newest copy is the one on top.
  EXPECT_EQ(skills().Content->children().back(), shown[2]);
}

TEST_F(SkillTest, ALoadedGameGetsItsProtectorAndThumbnailsBack) {
  data().protectorLv = 2;
  data().laserLv = 2;
  // The thumbnails are rebuilt from the history alone: ballHP gets one although its level is still
  // 1, and the unknown name gets the fallback picture instead of being skipped. The protector
  // comes back through protectorLv.
  data().upgradeHistory = {"protector", "ballHP", "noSuchSkill"};
  // Raised as if a laser producer had already run in this scene. If the restore did not lift it,
  // no producer would start and the search for a laser below would come back empty.
  skills().isLaserAlreadyActed = true;
  skills().SetSkillInLoadGame();
  EXPECT_TRUE(skills().BallProtector->activeSelf());
  // The guard was lifted so that the restored laser producer runs, and it holds it again.
  EXPECT_TRUE(skills().isLaserAlreadyActed);
  EXPECT_EQ(engine().scene().FindAllWithTag("Laser").size(), 1u);
  const std::vector<gf::GameObject*> shown = thumbnails();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(picture(shown[0]), skills().ProtectorSprite);
  EXPECT_EQ(picture(shown[1]), skills().BallHpSprite);
  EXPECT_EQ(picture(shown[2]), skills().tempSprite);
  EXPECT_EQ(data().upgradeHistory.size(), 3u) << "restoring adds no history";
}

// The counterpart to loading: the history holds a skill here too, so a call that rebuilt
// thumbnails from it, as SetSkillInLoadGame does, would show one.
TEST_F(SkillTest, AContinuedGameGetsItsProtectorButNoNewThumbnails) {
  data().protectorLv = 2;
  data().upgradeHistory = {"protector"};
  skills().SetSkillInContinueGame();
  EXPECT_TRUE(skills().BallProtector->activeSelf());
  EXPECT_TRUE(thumbnails().empty());
}

}  // namespace
