/*
 * Turns a sprite name into a main picture and a badge by splitting it into lower-case words and
 * testing them against the table's ordered key lists. The words are split once, and every lookup
 * shares them.
 */
#include "platform/look/icons.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace gf::look {

namespace {

std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(AsciiLower(word));
    word.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    const bool upper = std::isupper(c);
    const bool afterLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                      std::isdigit(static_cast<unsigned char>(name[i - 1])));
    // Only a capital after a lower-case letter or digit starts a word: "level2Boss" gives level2
    // and boss, but "HUDIcon" stays hudicon.
    if (upper && afterLower) flush();
    word.push_back(static_cast<char>(c));
  }
  flush();
  return words;
}

}  // namespace

IconChoice IconForName(const IconWords& table, std::string_view spriteName) {
  const std::vector<std::string> words = NameWords(spriteName);
  // Words are in lower case, so keys must be too. A four-letter key such as "star" also matches
  // "start".
  auto has = [&](const IconWords::Keys& keys) {
    for (const std::string& w : words)
      for (const std::string& key : keys)
        if (w == key || (key.size() >= 4 && w.starts_with(key))) return true;
    return false;
  };
  IconChoice choice;
  for (const auto& [keys, icon] : table.mains)
    if (has(keys)) {
      choice.main = icon;
      break;
    }
  if (choice.main == Icon::Sound && has(table.off)) choice.main = Icon::Mute;
  if (choice.main == Icon::Music && has(table.off)) choice.main = Icon::MusicOff;
  for (const auto& [keys, icon] : table.modifiers)
    if (has(keys)) {
      choice.badge = icon;
      break;
    }
  // A modifier found alone moves up to be the main picture, leaving no badge.
  if (choice.main == Icon::None || choice.main == choice.badge)
    std::swap(choice.main, choice.badge);
  // Equal pictures survive the swap unchanged, so the duplicate badge is dropped here.
  if (choice.main == choice.badge) choice.badge = Icon::None;
  return choice;
}

}  // namespace gf::look
