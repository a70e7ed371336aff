// Every text a player reads fits its box and stays large enough to read: at the plain text size
// and at the largest, on every screen the docs scenes show, measured with the game's own fonts.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Options.h"
#include "game/DataManager.h"
#include "game/Settings.h"
#include "platform/desktop/TextMeasure.h"
#include "platform/ui.h"
#include "skills/SetSkill.h"
#include "skills/SkillCatalogue.h"
#include "test_game.h"

namespace {

// 14 pixels of capital letter on a 720-wide screen: the font's capitals stand 0.73 of its size.
constexpr float kCapHeight = 0.73f;
constexpr float kLeastCapPixels = 14;

struct Misfit {
  std::string label, text;
  float size;
  bool fits;
};

// Measures every shown text of the scene, as the window of 720 x 1280 would draw it.
std::vector<Misfit> Misfits(gf::Scene& scene, float textScale) {
  const gf::desktop::TextMeasure measure(scene, {gf::kUiReferenceWidth, gf::kUiReferenceHeight});
  std::vector<Misfit> found;
  scene.ForEachComponent<gf::UiText>([&](gf::UiText& t) {
    const auto* rect = t.gameObject().GetComponent<gf::UiRect>();
    if (t.text.empty() || t.text == " " || !rect) return;
    const gf::UiBox box = rect->Box();
    const auto fitted =
        measure.FitLabel(t.text, static_cast<float>(t.fontSize) * textScale, box.size());
    // A control's label stays on the control.
    const gf::GameObject* parent = t.gameObject().parent();
    const auto* parentRect = parent ? parent->GetComponent<gf::UiRect>() : nullptr;
    if (parentRect &&
        (parent->GetComponent<gf::UiButton>() || parent->GetComponent<gf::UiToggle>())) {
      const gf::UiBox outer = parentRect->Box();
      if (box.min.x < outer.min.x - 0.5f || box.max.x > outer.max.x + 0.5f ||
          box.min.y < outer.min.y - 0.5f || box.max.y > outer.max.y + 0.5f)
        found.push_back({t.gameObject().name, t.text, 0, false});
    }
    if (!fitted.fits || fitted.size * kCapHeight < kLeastCapPixels - 0.01f)
      found.push_back({t.gameObject().name, t.text, fitted.size, fitted.fits});
  });
  return found;
}

// A card's parts from the top: picture, name, effect, level. Each text takes the height its lines
// take as drawn, centred on its box; between one part and the next stays at least this much
// clear space, or a two-line name reads as run into a three-line effect.
constexpr float kLeastCardGap = 8;
const char* const kCardParts[] = {"Image", "Name", "Effect", "Level"};

// The parts of the card that stand closer than the clear space, as "Name/Effect: 2.5 apart".
std::vector<std::string> CrowdedCardParts(gf::Scene& scene, const std::string& card,
                                          float textScale) {
  const gf::desktop::TextMeasure measure(scene, {gf::kUiReferenceWidth, gf::kUiReferenceHeight});
  std::vector<std::string> crowded;
  std::string above;
  float aboveBottom = 0;  // y up: the lowest point of the part above
  for (const char* part : kCardParts) {
    const gf::GameObject* object = scene.FindAny(card + part);
    const auto* rect = object ? object->GetComponent<gf::UiRect>() : nullptr;
    if (!rect) {
      crowded.push_back(std::string(part) + ": missing");
      continue;
    }
    const gf::UiBox box = rect->Box();
    float top = box.max.y, bottom = box.min.y;
    if (const auto* text = object->GetComponent<gf::UiText>()) {
      if (text->text.empty()) continue;
      const float drawn =
          measure.FitLabel(text->text, static_cast<float>(text->fontSize) * textScale, box.size())
              .height;
      top = box.center().y + drawn * 0.5f;
      bottom = box.center().y - drawn * 0.5f;
    }
    if (!above.empty() && aboveBottom - top < kLeastCardGap)
      crowded.push_back(above + "/" + part + ": " + std::to_string(aboveBottom - top) + " apart");
    above = part;
    aboveBottom = bottom;
  }
  return crowded;
}

class TextFitTest : public ::testing::TestWithParam<float> {};

TEST_P(TextFitTest, EveryShownTextFitsItsBoxAndCanBeRead) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(GF_SOURCE_DIR) / "docs/scenes")) {
    if (entry.path().extension() != ".jsonl") continue;
    for (const char* language : {"en", "ko"}) {
      TempDir dir;
      std::ofstream(dir.path() / "m_Glimmerfort_settings.json")
          << "{\"language\":\"" << language << "\"}";
      TestGame game(dir.path());
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) game.runner().Execute(line);
      for (const Misfit& m : Misfits(game.engine().scene(), GetParam()))
        ADD_FAILURE() << entry.path().filename() << " (" << language << ") " << m.label << " \""
                      << m.text << "\": " << (m.fits ? "" : "spills over its box, ") << "drawn at "
                      << m.size;
    }
  }
}

// The docs scenes show a few skills; a card can offer any of them, at any level.
TEST_P(TextFitTest, EverySkillsCardFits) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(2.3);
  gf::Scene& scene = game.engine().scene();
  SetSkill* card = scene.FindAny("SkillCard0")->GetComponent<SetSkill>();
  GameData& data = DataManager::Instance().gameData();
  for (const Language language : {Language::English, Language::Korean}) {
    ApplyLanguage(scene, language);
    for (const SkillInfo& skill : kSkillCatalogue)
      for (const int level : {1, skill.highestLevel - 1}) {
        data.*skill.level = level;
        card->SettingSkill(skill.name, "skill_unknown");
        for (const Misfit& m : Misfits(scene, GetParam()))
          if (m.label.starts_with("SkillCard0"))
            ADD_FAILURE() << skill.name << " (" << LanguageCode(language) << ") " << m.label
                          << " \"" << m.text << "\": drawn at " << m.size
                          << (m.fits ? "" : ", spills over its box");
        for (const std::string& c : CrowdedCardParts(scene, "SkillCard0", GetParam()))
          ADD_FAILURE() << skill.name << " (" << LanguageCode(language) << ") " << c;
      }
  }
  ApplyLanguage(scene, Language::English);
}

INSTANTIATE_TEST_SUITE_P(TextSizes, TextFitTest, ::testing::Values(1.0f, 1.5f));

}  // namespace

namespace {

TEST(TextScaleChoice, ThePauseButtonStepsThroughTheSizesAndIsKept) {
  TempDir dir;
  {
    TestGame game(dir.path());
    game.Press("PlayButton");
    game.Advance(2.3);
    game.Press("SkillCard0");
    game.Press("PauseButton");
    for (const double expected : {1.25, 1.5, 1.0, 1.25}) {
      game.Press("TextSizeButton");
      game.Frames(1);
      const nlohmann::json state = game.State();
      EXPECT_EQ(state["settings"]["textScale"], expected);
      EXPECT_EQ(state["ui"]["TextSizeButton"]["text"],
                "Text size " + std::to_string(std::lround(expected * 100)) + "%");
    }
  }
  TestGame again(dir.path());
  EXPECT_EQ(again.State()["settings"]["textScale"], 1.25);
  gf::SetUiTextScale(1);
}

TEST(TextScaleChoice, SettingsAndTheOptionTakeOnlyTheRange) {
  std::string error;
  Settings large;
  large.textScale = 1.5f;
  EXPECT_EQ(SettingsFromJson(SettingsToJson(large), &error)->textScale, 1.5f);
  for (const char* bad :
       {R"({"textScale": 0.9})", R"({"textScale": 1.6})", R"({"textScale": "big"})"})
    EXPECT_FALSE(SettingsFromJson(bad, &error)) << bad;
  EXPECT_EQ(*ParseOptions({"--headless", "--text-scale", "1.25"}).options->textScale, 1.25f);
  for (const char* bad : {"0.5", "1.51", "huge"})
    EXPECT_EQ(ParseOptions({"--headless", "--text-scale", bad}).exitCode, 2) << bad;
}

}  // namespace

namespace {

// A letter first shown in a frame is in the fonts for that frame's drawing: a Korean word that
// appears (a new skin's name, a language switch) never flashes as stand-in marks.
TEST(FontLetters, ANewLetterIsDrawnTheFrameItFirstShows) {
  gf::Engine engine;
  engine.StartScene();
  const glm::vec2 window{gf::kUiReferenceWidth, gf::kUiReferenceHeight};
  gf::desktop::TextMeasure fonts(engine.scene(), window);
  constexpr uint32_t kHan = 0xD55C;  // 한
  EXPECT_FALSE(fonts.HasLetter(kHan));
  engine.scene().CreateObject("Label")->AddComponent<gf::UiText>("\xED\x95\x9C");
  EXPECT_TRUE(fonts.Refresh(engine.scene(), window));
  EXPECT_TRUE(fonts.HasLetter(kHan));
  EXPECT_FALSE(fonts.Refresh(engine.scene(), window)) << "nothing new: no rebuild";
}

}  // namespace
