/*
 * Picks an icon, and perhaps a small badge, for a sprite from the words in its name. The name is
 * split into lower-case words, which are looked up in two ordered tables, one for the main icon
 * and one for the badge. A few last steps then handle "off" names, a missing main icon and a badge
 * equal to it.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/Icons.h"

namespace gf::desktop {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The words of a name: split at anything not a letter or digit and where camel case turns
// upper ("skill_headShotPower" is skill, head, shot, power).
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(Lower(word));
    word.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    const bool upper = std::isupper(c);
    // A digit counts as lower case here, so "ball2Fast" gives "ball2" and "fast". Capitals in a
    // row stay together: "HPBar" is the one word "hpbar".
    const bool afterLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                      std::isdigit(static_cast<unsigned char>(name[i - 1])));
    if (upper && afterLower) flush();
    word.push_back(static_cast<char>(c));
  }
  // The last word has no separator after it, so it is added here.
  flush();
  return words;
}

}  // namespace

IconChoice IconForName(std::string_view spriteName) {
  const std::vector<std::string> words = NameWords(spriteName);
  // Short keys must be whole words ("no" is not in "unknown"); longer ones may start a word.
  auto has = [&](const std::vector<const char*>& keys) {
    for (const std::string& w : words)
      for (const char* k : keys) {
        const std::string_view key(k);
        // From four letters on a key also matches the start of a word: "explo" finds "explosion",
        // while "hp" needs the word "hp" itself.
        if (w == key || (key.size() >= 4 && w.starts_with(key))) return true;
      }
    return false;
  };
  // Row order is priority, whatever the order of words in the name. "laserShot" fits both the
  // laser and the turret row and gets Laser, which comes first; moving a row can change the icons
  // of existing names.
  static const std::vector<std::pair<std::vector<const char*>, Icon>> mains = {
      {{"pause"}, Icon::Pause},
      {{"mute", "silent", "silence"}, Icon::Mute},
      {{"music", "bgm", "song", "melody"}, Icon::Music},
      {{"sound", "speaker", "audio", "volume"}, Icon::Sound},
      {{"restart", "retry", "reload", "refresh", "replay", "reset", "again"}, Icon::Restart},
      {{"home", "menu"}, Icon::Home},
      {{"head", "target", "aim", "crit"}, Icon::Target},
      {{"diagonal", "side", "spread"}, Icon::Diagonal},
      {{"double", "twin", "dual"}, Icon::DoubleShot},
      {{"fragile", "crack", "weak"}, Icon::Crack},
      {{"pass", "through", "pierce"}, Icon::PassBarrier},
      {{"hp", "heart", "life", "health"}, Icon::Heart},
      {{"laser", "beam"}, Icon::Laser},
      {{"missile", "rocket", "guided"}, Icon::Missile},
      {{"bomb", "explo"}, Icon::Bomb},
      {{"barrier", "shield", "protect", "protector", "guard", "wall"}, Icon::Shield},
      {{"time", "clock", "freeze", "stop"}, Icon::Clock},
      {{"coin", "gold", "money", "gem", "cash", "shop"}, Icon::Coin},
      {{"lock", "locked"}, Icon::Lock},
      {{"skin", "palette", "colour", "color", "paint"}, Icon::Skin},
      {{"turret", "cannon", "gun", "tower", "shoot", "shot", "fire"}, Icon::Turret},
      {{"king", "boss", "crown", "slayer"}, Icon::Crown},
      {{"trophy", "rank", "leader", "achieve", "best", "record"}, Icon::Trophy},
      {{"star", "score", "rate", "review"}, Icon::Star},
      {{"ball", "balls", "multi", "split"}, Icon::Balls},
      {{"play", "start", "resume", "continue"}, Icon::Play},
      {{"arrow", "up", "upgrade", "level"}, Icon::Arrow},
      {{"close", "cancel", "exit", "quit", "no"}, Icon::Close},
      {{"check", "ok", "confirm", "yes", "done"}, Icon::Check},
      {{"ad", "ads", "video", "movie", "watch"}, Icon::Video},
      {{"setting", "settings", "gear", "option", "config"}, Icon::Gear},
      {{"cube", "block", "box"}, Icon::Cube},
  };
  // Looked up apart from the main table, so "skill_headShotPower" gets Target from "head" and
  // Power as its badge.
  static const std::vector<std::pair<std::vector<const char*>, Icon>> modifiers = {
      {{"power", "attack", "damage", "strength"}, Icon::Power},
      {{"speed", "fast", "quick", "velocity"}, Icon::Speed},
      {{"term", "cooldown", "interval"}, Icon::Clock},
  };
  IconChoice choice;
  for (const auto& [keys, icon] : mains)
    if (has(keys)) {
      choice.main = icon;
      break;
    }
  // "off" changes the meaning only of sound and music, so it is tested after the main icon is
  // known: "soundOff" becomes Mute, "musicOff" MusicOff.
  if (choice.main == Icon::Sound && has({"off", "muted"})) choice.main = Icon::Mute;
  if (choice.main == Icon::Music && has({"off", "muted"})) choice.main = Icon::MusicOff;
  for (const auto& [keys, icon] : modifiers)
    if (has(keys)) {
      choice.badge = icon;
      break;
    }
  // A name with only a modifier shows it as the main icon: "attackSpeed" finds no main row, so
  // Power moves up from the badge.
  if (choice.main == Icon::None || choice.main == choice.badge)
    std::swap(choice.main, choice.badge);
  // The same icon is not shown twice. "timeCooldown" finds Clock in both tables and keeps it as
  // the main icon only.
  if (choice.main == choice.badge) choice.badge = Icon::None;
  return choice;
}

}  // namespace gf::desktop
