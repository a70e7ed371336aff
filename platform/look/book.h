// What a game's look and sound are made of, as tables the game fills and every front end reads:
// how each kind of object is dressed (by its tag), the models drawn for shape names, the objects
// and controls a front end treats apart (by name), the material properties it reads, the clips it
// synthesizes and the words that choose an icon. The engine layer knows none of the names; the
// program hands one book to whichever front end it opens.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/look/icons.h"
#include "platform/look/shapes.h"

namespace gf::look {

// A colour by the number an object shows (a cube's hit points, say).
using NumberPalette = glm::vec4 (*)(int number);

// A thing that shines in its own colour and leaves halos along its longest axis, so it reads
// against the dark field on a small screen.
struct Glow {
  float emission = 0;
  Style style = Style::Glow;
  int halos = 0;        // sprites spread along the object's longest axis
  float haloScale = 0;  // halo size against the object's width
};

// How the objects of one tag are dressed: the tagged object and its untagged children (a cube's
// mesh and label hang under the tagged cube).
struct KindLook {
  std::string tag{};
  // A target of play: the nearest one pulses the danger line, and a burst without a colour of its
  // own takes that of the target that just died where it goes off.
  bool target = false;
  // The colour shown where the game leaves the material white; null keeps the white.
  NumberPalette palette = nullptr;
  // Shines with a halo of its own, as brightly as its material's glow property says.
  bool radiant = false;
  bool streaks = false;  // leaves a trail even when the game gave it none
  bool glows = false;    // `glow` applies, before anything else
  Glow glow{};
  float emission = 0;        // a block's own light when it does not glow
  std::string decoration{};  // a shape drawn over a block, by name; empty for none
  bool numberLow = false;    // its number sits low and smaller, leaving the mark on top in sight
  // For a player who tells colours apart poorly: the colour shown whatever the material says,
  // and a shape drawn over the thing, so it reads by its outline too. Null and empty keep the
  // ordinary look.
  NumberPalette safePalette = nullptr;
  std::string safeMark{};
};

// A shape for a name a renderer gives.
struct NamedShape {
  std::string name;  // lower case: names are matched without regard to case
  Shape shape;
};

// Objects of the scene the look treats apart, by name.
struct SceneNames {
  std::string ship;  // flies off and back by its animator's flag `shipHomeFlag`
  std::string shipHomeFlag;
  std::string shipShape;              // the shape the ship is drawn with
  std::string warp;                   // while active, the warp streaks come in
  std::vector<std::string> aimLines;  // lines clipped to the floor
  std::string leftWall, rightWall;    // the floor lies between them
  std::string frame;                  // without walls, the floor shows while this is active
  std::string dangerLine;             // where a target ends the game
};

// The material properties the look reads.
struct MaterialNames {
  std::string hitFlash;  // 0..1: the flash of a hit
  std::string dissolve;  // 1 whole, 0 gone: how far a solid has materialised
  std::string glow;      // how brightly a radiant object shines
  std::string lossMark;  // above 0: the target that ended the game, marked for the player
};

// Controls of the interface a front end treats apart, by name.
struct ControlNames {
  std::string joystick;                // drawn as the aiming stick
  std::string ballPicture;             // a sprite drawn as a glowing ball rather than a tile
  std::string adOverlay;               // while shown, it has the keys
  std::vector<std::string> pauseKeys;  // Escape clicks the first of these on screen
};

// A clip the front end synthesizes at start: samples within [-1, 1], mono. The music is a loop;
// when `stop` turns true a long clip may end early (the front end is closing).
// The same clip made a step at a time: each call does a little, and once it returns true `out`
// holds the samples `make` makes. For a front end without threads, which must keep its frames on
// time: it takes as many steps a frame as its time allows.
using ClipStep = std::function<bool(std::vector<float>* out)>;

struct SoundRecipe {
  std::string clip;
  std::function<std::vector<float>(int sampleRate, const std::atomic<bool>* stop)> make;
  // For a long clip: its steps, begun at a sample rate; empty where `make` is quick enough.
  std::function<ClipStep(int sampleRate)> steps;
};

// The player's comfort choices a front end honours as it dresses each frame. The game keeps them
// here, as it keeps the text size beside the interface.
struct Comfort {
  bool reducedMotion = false;  // no warp streaks rushing past
  bool colourSafe = false;     // kinds take their colour-safe palette and marks
};
Comfort& CurrentComfort();

struct LookBook {
  std::vector<KindLook> kinds;
  std::vector<NamedShape> shapes;
  SceneNames scene;
  MaterialNames materials;
  ControlNames controls;
  std::vector<SoundRecipe> sounds;  // made in this order: long ones last
  IconWords icons;

  // The look of a tag; null for a tag the book does not dress.
  const KindLook* Kind(std::string_view tag) const;
  // The shape of a name, whatever its case; null for a name the book has no shape for.
  const Shape* FindShape(std::string_view name) const;
  // Builds the index `FindShape` uses; call once the tables are filled.
  void Index();

 private:
  std::unordered_map<std::string, size_t> shapeIndex_;
};

}  // namespace gf::look
