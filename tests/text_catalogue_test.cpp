// One language at a time: the catalogue's two tables, the texts every screen shows in each, and
// the language choice kept in the settings and given for a run.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Options.h"
#include "app/Program.h"
#include "game/Settings.h"
#include "game/TextCatalogue.h"
#include "platform/ui.h"
#include "test_game.h"

using nlohmann::json;

namespace {

// Whether `text` holds a Hangul letter (syllables or jamo).
bool HasHangul(std::string_view text) {
  // The text is UTF-8 and each pass decodes one letter. The loop header has no step because a
  // letter takes 1 to 4 bytes; the step comes at the end of the pass.
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The first byte alone gives the length: 0xED is below 0xF0, so "한" (ED 95 9C) takes three
    // bytes.
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask strips the length marker, and each later byte adds six bits: 0xED gives 0xD, 0x95
    // makes it 0x355, and 0x9C makes it 0xD55C, a syllable.
    char32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // The check on i + k stops at the end of a text that is cut off inside a letter.
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // The ranges are the syllables, the jamo and the compatibility jamo, in that order.
    if ((code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x1100 && code <= 0x11FF) ||
        (code >= 0x3130 && code <= 0x318F))
      return true;
    i += static_cast<size_t>(length);
  }
  return false;
}

// Counts the "{}" marks. The search resumes two characters on, past the mark just found, so "{}{}"
// gives 2.
int Placeholders(std::string_view text) {
  int n = 0;
  for (size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
  return n;
}

// Every label of the scene, shown or not, whose text holds Hangul.
std::vector<std::string> LabelsWithHangul(TestGame& game) {
  std::vector<std::string> found;
  game.engine().scene().ForEachComponent<gf::UiText>(
      [&found](gf::UiText& t) {
        if (HasHangul(t.text)) found.push_back(t.gameObject().name + ": " + t.text);
      },
      true);
  return found;
}

std::vector<std::filesystem::path> DocsScenes() {
  std::vector<std::filesystem::path> scenes;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(GF_SOURCE_DIR) / "docs/scenes"))
    if (entry.path().extension() == ".jsonl") scenes.push_back(entry.path());
  // A directory is listed in no particular order; sorting plays the scenes in the same order on
  // every run.
  std::sort(scenes.begin(), scenes.end());
  return scenes;
}

TEST(TextCatalogue, BothTablesHoldEveryKeyInTheirOwnLanguage) {
  // Casting the index to a key relies on the TextKey values running from 0 without gaps, with
  // Count last.
  for (int i = 0; i < static_cast<int>(TextKey::Count); ++i) {
    const auto key = static_cast<TextKey>(i);
    const std::string_view en = TextIn(Language::English, key), ko = TextIn(Language::Korean, key);
    EXPECT_FALSE(en.empty()) << KeyName(key);
    EXPECT_FALSE(ko.empty()) << KeyName(key);
    EXPECT_FALSE(HasHangul(en)) << KeyName(key) << ": " << en;
    // A text with more or fewer marks than its counterpart would not match the values filled into
    // both.
    EXPECT_EQ(Placeholders(en), Placeholders(ko)) << KeyName(key);
  }
  // The Korean table keeps the texts the game was written with; the English one mends typos.
  EXPECT_EQ(TextIn(Language::Korean, TextKey::Owned), "보유 중");
  EXPECT_EQ(TextIn(Language::English, TextKey::SkillBombCube), "Bomb Cube");
}

// Every docs scene, played line by line in English: no label of the scene ever holds Hangul.
TEST(TextCatalogue, NoScreenShowsHangulInEnglish) {
  for (const auto& path : DocsScenes()) {
    TestGame game;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.empty()) continue;
      // Execute is called directly, not through Do, so the command's own "ok" does not decide this
      // test; only the labels do.
      game.runner().Execute(line);
      const auto found = LabelsWithHangul(game);
      // found[0] is read only when the assertion fails, and then the list has at least one entry.
      // The first failure ends the whole test, with the later scenes unplayed.
      ASSERT_TRUE(found.empty()) << path.filename() << " line " << number << ": " << found[0];
    }
  }
}

TEST(TextCatalogue, ThePauseMenuChoiceRewritesEveryLabelAndIsKept) {
  // The test owns the directory, not the game, so the settings file survives the first game and
  // the second one can read it.
  TempDir dir;
  {
    TestGame game(dir.path());
    EXPECT_EQ(game.State()["settings"]["language"], "en");
    game.Press("PlayButton");
    game.Advance(2.3);
    game.Press("SkillCard0");
    game.Press("PauseButton");
    game.Press("LanguageButton");
    const json state = game.State();
    EXPECT_EQ(state["settings"]["language"], "ko");
    EXPECT_EQ(state["ui"]["PauseTitle"]["text"], "일시 정지");
    EXPECT_EQ(state["ui"]["LanguageButton"]["text"], "언어: 한국어");
    EXPECT_EQ(state["ui"]["ResumeButton"]["text"], "계속하기");
    // The file is read while the first game still runs, so the choice must be saved at the press
    // and not at exit.
    EXPECT_EQ(json::parse(ReadFile(dir.path() / kSettingsFileName))["language"], "ko");
    game.Press("LanguageButton");
    EXPECT_TRUE(LabelsWithHangul(game).empty());
    // The third press goes en, ko, en, ko, so the game ends on Korean, which is not the default
    // the next game would show without a file.
    game.Press("LanguageButton");
  }
  TestGame again(dir.path());
  const json state = again.State();
  EXPECT_EQ(state["settings"]["language"], "ko");
  EXPECT_EQ(state["ui"]["PlayButton"]["text"], "플레이");
  again.Press("TurretPanelButton");
  again.Advance(2);
  EXPECT_EQ(again.State()["ui"]["TurretConsole"]["text"], "보유중인 터렛 : 7 / 7");
}

TEST(TextCatalogue, SettingsKeepTheLanguageAndRefuseAnUnknownOne) {
  Settings korean;
  korean.language = "ko";
  std::string error;
  EXPECT_EQ(SettingsFromJson(SettingsToJson(korean), &error)->language, "ko");
  // A missing field is no error and gives the default; a field that is present but wrong is
  // refused below.
  EXPECT_EQ(SettingsFromJson("{}", &error)->language, "en");
  for (const char* bad : {R"({"language": "fr"})", R"({"language": 1})", R"({"language": ""})"}) {
    EXPECT_FALSE(SettingsFromJson(bad, &error)) << bad;
    // The message must name the field at fault.
    EXPECT_NE(error.find("language"), std::string::npos) << bad;
  }
}

TEST(TextCatalogue, TheLanguageOptionHoldsForTheRunOnly) {
  EXPECT_EQ(ParseOptions({"--headless", "--language", "ko"}).options->language, "ko");
  EXPECT_EQ(ParseOptions({"--headless", "--language", "fr"}).exitCode, 2);
  TempDir dir;
  std::istringstream in("{\"do\":\"state\"}\n");
  std::ostringstream out, err;
  // The script "-" is read from `in`, and both the data and the cloud folder lie in the temporary
  // directory, so the run leaves no files elsewhere.
  ASSERT_EQ(RunProgram({"--headless", "--language", "ko", "--script", "-", "--data-dir",
                        dir.path().string(), "--cloud", (dir.path() / "cloud").string()},
                       in, out, err),
            0)
      << err.str();
  // The whole output is parsed as one JSON document, which holds because the script has a single
  // command.
  const json state = json::parse(out.str())["state"];
  EXPECT_EQ(state["settings"]["language"], "ko");
  EXPECT_EQ(state["ui"]["PlayButton"]["text"], "플레이");
  // The run showed Korean, yet loading the settings from its directory still gives English: the
  // option is not saved.
  EXPECT_EQ(LoadSettings(dir.path()).language, "en");
}

}  // namespace
