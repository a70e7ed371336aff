// The pictures an interface draws for sprite and control names, chosen by the words in them: the
// pictures are the front ends', the words the game's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf::look {

// The picture drawn for a sprite name, chosen by the words in it.
enum class Icon {
  None,
  Pause,
  Play,
  Sound,
  Mute,
  Music,
  MusicOff,
  Home,
  Restart,
  Star,
  Power,
  Heart,
  Speed,
  Balls,
  Laser,
  Missile,
  Bomb,
  Shield,
  Clock,
  Coin,
  Lock,
  Skin,
  Turret,
  Crown,
  Arrow,
  Close,
  Check,
  Video,
  Gear,
  Trophy,
  Cube,
  Target,
  Diagonal,
  DoubleShot,
  Crack,
  PassBarrier
};
// The main picture and a small badge for a modifier, so that "fire" and "fire faster" look
// related but not the same.
struct IconChoice {
  Icon main = Icon::None;
  Icon badge = Icon::None;
};

// The words that choose the pictures, in order: the first entry one of whose keys is a word of
// the name wins. Keys of three letters or fewer must be the whole word ("no" is not in
// "unknown"); longer ones may start it.
struct IconWords {
  using Keys = std::vector<std::string>;
  std::vector<std::pair<Keys, Icon>> mains;
  std::vector<std::pair<Keys, Icon>> modifiers;  // the badge
  Keys off;  // turn a sound or music picture into its switched-off one
};

// The words of a name are split at anything not a letter or digit and where camel case turns
// upper ("icon_soundOff" is icon, sound, off).
IconChoice IconForName(const IconWords& words, std::string_view spriteName);

}  // namespace gf::look
