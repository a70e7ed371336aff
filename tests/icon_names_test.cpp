// The pictures the front end draws for the game's sprite names: a main icon and a badge.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"

namespace {

using gf::desktop::Icon;

// The first half pins exact results for chosen names; the second only asks that the listed skills
// differ, so a picture can change there without breaking it.
TEST(DesktopIcons, SpriteNamesPickPicturesAndBadges) {
  struct Case {
    const char* name;
    Icon main, badge;
  };
  // A word can act as picture or badge: "power" alone gives Icon::Power as main, while
  // "skill_ballPower" keeps Icon::Balls and carries Power as its badge. Unknown and empty names
  // must give None for both.
  const Case cases[] = {
      {"skill_laser", Icon::Laser, Icon::None},
      {"skill_laserTerm", Icon::Laser, Icon::Clock},
      {"skill_ballPower", Icon::Balls, Icon::Power},
      {"skill_ballHP", Icon::Heart, Icon::None},
      {"skill_headShotPower", Icon::Target, Icon::Power},
      {"skill_protectorSpeed", Icon::Shield, Icon::Speed},
      {"PauseButton", Icon::Pause, Icon::None},
      {"sound_off", Icon::Mute, Icon::None},
      {"music_on", Icon::Music, Icon::None},
      {"music_off", Icon::MusicOff, Icon::None},
      {"power", Icon::Power, Icon::None},
      {"skill_unknown", Icon::None, Icon::None},
      {"", Icon::None, Icon::None},
  };
  for (const Case& c : cases) {
    const auto choice = gf::look::IconForName(GameLook().icons, c.name);
    EXPECT_EQ(choice.main, c.main) << c.name;
    EXPECT_EQ(choice.badge, c.badge) << c.name;
  }
  // Every skill the game offers must be told apart at a glance.
  const char* skills[] = {"skill_shootSpeed",     "skill_doubleShot",
                          "skill_diagonalShot",   "skill_diagonalShotPower",
                          "skill_ballPower",      "skill_fragileCube",
                          "skill_fragilePower",   "skill_ballSpeed",
                          "skill_protectorPower", "skill_protectorSpeed",
                          "skill_protector",      "skill_ballHP",
                          "skill_passBarrier",    "skill_laser",
                          "skill_laserTerm",      "skill_headShot",
                          "skill_headShotPower",  "skill_kingSlayer",
                          "skill_guidedMissile",  "skill_guidedMissilePower"};
  // Main and badge are compared as a pair, so skill_laser (Laser, None) and skill_laserTerm
  // (Laser, Clock) count as different though they share a picture.
  std::set<std::pair<Icon, Icon>> seen;
  for (const char* s : skills) {
    const auto choice = gf::look::IconForName(GameLook().icons, s);
    // Needed beside the set check: a single skill without a picture would still insert its pair as
    // new and pass there.
    EXPECT_NE(choice.main, Icon::None) << s;
    // insert() returns false in second when the pair is already present, so the message names the
    // later of two matching skills.
    EXPECT_TRUE(seen.insert({choice.main, choice.badge}).second)
        << s << " looks like another skill";
  }
}

}  // namespace
