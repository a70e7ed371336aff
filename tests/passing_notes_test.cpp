// The notes that come and go by themselves: the wave banner and the continue offer's word.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "test_game.h"

using nlohmann::json;

namespace {

TEST(WaveBannerTest, EachNewWaveInPlayIsAnnouncedForAMoment) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(2.3);
  game.Press("SkillCard0");
  game.Advance(0.5);
  // The first wave of a game is no news.
  EXPECT_FALSE(game.Visible(game.State(), "WaveBanner"));
  game.SetRecord("currentWave", 2);
  game.Frames(2);
  json state = game.State();
  ASSERT_TRUE(game.Visible(state, "WaveBanner"));
  EXPECT_EQ(state["ui"]["WaveBanner"]["text"], "WAVE 2");
  game.Advance(2);
  EXPECT_FALSE(game.Visible(game.State(), "WaveBanner"));
  // Under the pause menu it gives way.
  game.SetRecord("currentWave", 3);
  game.Frames(2);
  game.Press("PauseButton");
  game.Frames(2);
  EXPECT_FALSE(game.Visible(game.State(), "WaveBanner"));
}

TEST(ContinueOfferTest, SaysThatItPlaysAnAdvertisement) {
  TestGame game;
  const gf::GameObject* label = game.engine().scene().FindAny("ContinueButtonLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<gf::UiText>()->text, "CONTINUE\n(plays an ad)");
}

}  // namespace
