/*
 * Keeps the text tables and the current language, and looks up, fills in and displays texts. The
 * tables are expanded from one list in the order of the TextKey values, so a key's number is its
 * row in each of them. Tr, TrFormat and ShowText read the shared current language, which
 * ApplyLanguage sets before it rewrites the marked labels.
 */
#include "game/TextCatalogue.h"

#include <array>

#include "platform/ui.h"

namespace {

constexpr size_t kKeyCount = static_cast<size_t>(TextKey::Count);

// Each macro picks one column of the list; the trailing comma makes the expansion an initialiser
// list.
#define TEXT_CATALOGUE_EN(key, en, ko) en,
#define TEXT_CATALOGUE_KO(key, en, ko) ko,
#define TEXT_CATALOGUE_NAME(key, en, ko) #key,
constexpr std::array<std::string_view, kKeyCount> kEnglish{TEXT_CATALOGUE(TEXT_CATALOGUE_EN)};
constexpr std::array<std::string_view, kKeyCount> kKorean{TEXT_CATALOGUE(TEXT_CATALOGUE_KO)};
constexpr std::array<std::string_view, kKeyCount> kNames{TEXT_CATALOGUE(TEXT_CATALOGUE_NAME)};
#undef TEXT_CATALOGUE_EN
#undef TEXT_CATALOGUE_KO
#undef TEXT_CATALOGUE_NAME

// One game runs at a time in a process; a new scene sets it from the settings as it is built.
Language current = Language::English;

}  // namespace

std::string_view LanguageCode(Language language) {
  return language == Language::Korean ? "ko" : "en";
}

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "en") return Language::English;
  if (code == "ko") return Language::Korean;
  return std::nullopt;
}

Language CurrentLanguage() {
  return current;
}

// The views point at string literals, so they stay valid for the whole run. Count or a number
// beyond it gives an empty view.
std::string_view TextIn(Language language, TextKey key) {
  const auto i = static_cast<size_t>(key);
  if (i >= kKeyCount) return {};
  return language == Language::Korean ? kKorean[i] : kEnglish[i];
}

std::string Tr(TextKey key) {
  return std::string(TextIn(current, key));
}

// Values fill the placeholders from left to right, so both languages must need them in the same
// order. With "2" and "7", "Owned turrets: {} of {}" becomes "Owned turrets: 2 of 7". Spare values
// are ignored, and placeholders without a value stay as "{}".
std::string TrFormat(TextKey key, std::initializer_list<std::string> args) {
  const std::string_view pattern = TextIn(current, key);
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Working byte by byte is sound for the Korean texts too: in UTF-8 a brace byte never occurs
    // inside a longer character.
    if (pattern.compare(i, 2, "{}") == 0 && arg != args.end()) {
      out += *arg++;
      // Steps over "{" while the loop steps over "}". The inserted value is not scanned, so braces
      // inside it stay as they are.
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string_view KeyName(TextKey key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeyCount ? kNames[i] : std::string_view("?");
}

// An object without a UiText gets neither text nor marker, so a later change of language passes it
// by.
void ShowText(gf::GameObject* label, TextKey key) {
  if (!label) return;
  auto* text = label->GetComponent<gf::UiText>();
  if (!text) return;
  text->text = Tr(key);
  // Reusing the marker keeps one per label; a second would let an old key overwrite the new text
  // when the language changes.
  if (auto* marked = label->GetComponent<LocalizedText>())
    marked->key = key;
  else
    label->AddComponent<LocalizedText>(key);
}

void ApplyLanguage(gf::Scene& scene, Language language) {
  // Must come before the loop, because Tr reads `current` for every label.
  current = language;
  scene.ForEachComponent<LocalizedText>(
      [](LocalizedText& marked) {
        if (auto* text = marked.gameObject().GetComponent<gf::UiText>())
          text->text = Tr(marked.key);
      },
      true);
}
