// The pictures the interface draws for sprite and control names, chosen by the words in them.
#pragma once

#include <string_view>

namespace gf::desktop {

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
// The main picture and a small badge for a modifier ("power", "speed", "term"), so that
// "skill_laser" and "skill_laserTerm" look related but not the same.
struct IconChoice {
  Icon main = Icon::None;
  Icon badge = Icon::None;
};
IconChoice IconForName(std::string_view spriteName);

}  // namespace gf::desktop
