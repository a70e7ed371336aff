/*
 * Gathers the game's whole look and sound into one book: the kinds and their colours, the models,
 * the names of objects and controls treated apart, the sounds and the words that pick icons.
 * GameLook builds it on the first call and hands out the same book afterwards. The kinds name
 * their decorations and marks by string, and those strings have to match the names GameModels
 * gives its shapes. Colours come from two parallel functions, CubeColor for the ordinary look and
 * SafeColour for the colour-safe one, which the kinds reach through small templates that fix the
 * tag.
 */
#include "look/GameLook.h"

#include <algorithm>
#include <cmath>

#include "look/MaterialProperties.h"
#include "look/Models.h"
#include "look/Sounds.h"

using gf::look::Icon;
using gf::look::KindLook;
using gf::look::LookBook;
using gf::look::Style;

namespace {

// These are named arrays because a string literal cannot be a template argument. Ordinary and Safe
// take the tag that way, so each instance is a plain function of the number alone, as a palette
// entry needs.
constexpr char kCube[] = "Cube", kBoss[] = "KingMobCube", kTimeStop[] = "TimeStopCube",
               kBomb[] = "BombCube", kBall[] = "Ball", kCriticalBall[] = "HeadShotBall";

// A kind's colour by the number it shows, in the ordinary and in the colour-safe look.
template <const char* tag>
glm::vec4 Ordinary(int number) {
  return CubeColor(tag, number);
}
template <const char* tag>
glm::vec4 Safe(int number) {
  return SafeColour(tag, number);
}
// The number is ignored: a ball has the same pale blue whatever it is given.
glm::vec4 BallColor(int) {
  return {0.75f, 0.97f, 1.0f, 1};
}

// The weapons and the bomb's flash shine in their own colour and leave a halo, so they read
// against the dark field on a small screen; balls shine as their skin says and streak.
std::vector<KindLook> Kinds() {
  // Designated initialisers must follow the order in which KindLook declares its fields, and a
  // field left out keeps its default. The diagonal and particle balls borrow the plain ball's safe
  // palette, since SafeColour gives these three the same colour; only the critical ball needs its
  // own. The entries from the laser on set no palette, just a glow.
  return {
      {.tag = "Cube", .target = true, .palette = Ordinary<kCube>, .safePalette = Safe<kCube>},
      {.tag = "KingMobCube",
       .target = true,
       .palette = Ordinary<kBoss>,
       .decoration = "crown",
       .safePalette = Safe<kBoss>},
      // A special cube's mark on its top must stay in sight.
      {.tag = "TimeStopCube",
       .target = true,
       .palette = Ordinary<kTimeStop>,
       .emission = 0.25f,
       .decoration = "timestop",
       .numberLow = true,
       .safePalette = Safe<kTimeStop>,
       .safeMark = "safe_timestop"},
      {.tag = "BombCube",
       .target = true,
       .palette = Ordinary<kBomb>,
       .decoration = "bomb",
       .numberLow = true,
       .safePalette = Safe<kBomb>,
       .safeMark = "safe_bomb"},
      {.tag = "Ball",
       .palette = BallColor,
       .radiant = true,
       .streaks = true,
       .safePalette = Safe<kBall>},
      {.tag = "HeadShotBall",
       .palette = BallColor,
       .radiant = true,
       .safePalette = Safe<kCriticalBall>,
       .safeMark = "safe_critical"},
      {.tag = "DiagonalBall", .palette = BallColor, .radiant = true, .safePalette = Safe<kBall>},
      {.tag = "ParticleBall", .palette = BallColor, .radiant = true, .safePalette = Safe<kBall>},
      {.tag = "ProtectorBall",
       .palette = BallColor,
       .radiant = true,
       .glows = true,
       .glow = {1.5f, Style::Glow, 1, 3.2f}},
      {.tag = "Laser", .glows = true, .glow = {2.5f, Style::Glow, 7, 5.0f}},
      {.tag = "GuidedMissile", .glows = true, .glow = {1.2f, Style::Lit, 1, 4.0f}},
      {.tag = "BombFlash", .glows = true, .glow = {3.0f, Style::Glow, 0, 0}},
      {.tag = "Barrier", .glows = true, .glow = {1.6f, Style::Glow, 6, 3.0f}},
      {.tag = "BossBar", .glows = true, .glow = {1.4f, Style::Glow, 0, 0}},
  };
}

// Each entry ties a group of synonyms to one icon, so a new wording for a known thing belongs in
// its existing group. Clock is listed twice on purpose: here for time itself, and among the
// modifiers for cooldowns and intervals.
gf::look::IconWords IconWords() {
  gf::look::IconWords words;
  words.mains = {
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
  words.modifiers = {
      {{"power", "attack", "damage", "strength"}, Icon::Power},
      {{"speed", "fast", "quick", "velocity"}, Icon::Speed},
      {{"term", "cooldown", "interval"}, Icon::Clock},
  };
  words.off = {"off", "muted"};
  return words;
}

LookBook Build() {
  LookBook book;
  book.kinds = Kinds();
  book.shapes = GameModels();
  book.scene = {.ship = "Spaceship",
                .shipHomeFlag = "isHome",
                .shipShape = "spaceship",
                .warp = "Warp",
                .aimLines = {"Line", "Line2"},
                .leftWall = "SideWallLeft",
                .rightWall = "SideWallRight",
                .frame = "Frame",
                .dangerLine = "Wall"};
  // The names come from the shared constants, so the properties the game drives and the ones
  // listed here cannot drift apart.
  book.materials = {MaterialProperties::kHitFlash, MaterialProperties::kDissolve,
                    MaterialProperties::kGlow, MaterialProperties::kLossMark};
  book.controls = {.joystick = "Joystick",
                   .ballPicture = "ball_look",
                   .adOverlay = "AdOverlay",
                   .pauseKeys = {"PauseButton", "ResumeButton"}};
  book.sounds = GameSounds();
  book.icons = IconWords();
  // Runs after every list above is filled, because it can only take in what the book holds at this
  // point; a new list has to be set before it.
  book.Index();
  return book;
}

}  // namespace

const LookBook& GameLook() {
  // A function-local static is built once, even if several threads make the first call together,
  // and the reference stays valid until the program's static objects are destroyed.
  static const LookBook book = Build();
  return book;
}

// The three special kinds have a fixed colour; any other tag falls through to the ramp. That ramp
// is logarithmic, so each doubling of the hit points moves the same distance along it: 1 gives the
// first stop, 128 and above the last. With 16 points, t is 4/7 and scaled about 2.29, which is 29%
// of the way from the third stop to the fourth.
glm::vec4 CubeColor(const std::string& tag, int hitPoints) {
  if (tag == "KingMobCube") return {0.78f, 0.1f, 0.36f, 1};
  if (tag == "TimeStopCube") return {0.72f, 0.9f, 1.0f, 1};
  if (tag == "BombCube") return {0.2f, 0.2f, 0.25f, 1};
  static const glm::vec3 stops[] = {{0.1f, 0.82f, 0.72f},
                                    {0.35f, 0.85f, 0.25f},
                                    {1.0f, 0.82f, 0.15f},
                                    {1.0f, 0.5f, 0.12f},
                                    {1.0f, 0.22f, 0.32f}};
  // Zero or negative hit points count as 1, which keeps the logarithm defined.
  const float t =
      std::clamp(std::log2(static_cast<float>(std::max(1, hitPoints))) / 7.0f, 0.0f, 1.0f);
  const float scaled = t * 4;
  // At t = 1 scaled is 4, and stops[i + 1] would lie past the fifth stop; holding i at 3 makes the
  // blend factor 1 instead, which is exactly the last stop.
  const int i = std::min(3, static_cast<int>(scaled));
  return glm::vec4(glm::mix(stops[i], stops[i + 1], scaled - static_cast<float>(i)), 1);
}

// Chosen against simulations of the three colour-vision deficiencies: the pairs a player must
// tell apart (a critical ball from the others, each special cube from the plain ones and from
// each other) differ in lightness as well as hue, so none of them collapses into its partner.
glm::vec4 SafeColour(const std::string& tag, int hitPoints) {
  if (tag == "KingMobCube") return {0.80f, 0.22f, 0.0f, 1};   // vermilion
  if (tag == "TimeStopCube") return {0.97f, 0.97f, 1.0f, 1};  // white
  if (tag == "BombCube") return {1.0f, 0.76f, 0.0f, 1};       // amber
  if (tag == "HeadShotBall") return {0.90f, 0.35f, 0.0f, 1};  // vermilion
  // Unlike CubeColor, an unknown tag ends here with the ball colour, so a new kind of cube needs
  // its own line above. Only plain cubes reach the ramp.
  if (tag != "Cube") return {0.95f, 0.95f, 0.95f, 1};         // every other ball
  // Plain cubes run from sky blue to deep violet as their hit points grow.
  static const glm::vec3 stops[] = {
      {0.25f, 0.62f, 0.86f}, {0.0f, 0.45f, 0.70f}, {0.30f, 0.24f, 0.62f}};
  const float t =
      std::clamp(std::log2(static_cast<float>(std::max(1, hitPoints))) / 7.0f, 0.0f, 1.0f);
  const float scaled = t * 2;
  // Three stops make two spans, so i stops at 1. With 32 hit points scaled is about 1.43, 43% of
  // the way from the second stop to the third.
  const int i = std::min(1, static_cast<int>(scaled));
  return glm::vec4(glm::mix(stops[i], stops[i + 1], scaled - static_cast<float>(i)), 1);
}
