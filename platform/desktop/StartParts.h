#pragma once

namespace gf::desktop {

// What a frame draws while the window's first frames come in on a first start. A software
// renderer (llvmpipe) compiles each shader when it is first drawn with, tens of milliseconds
// apiece while its own shader cache is empty: so the first frame shows the interface alone
// (with one program for its flat and its lettered triangles) over the backdrop's mean colour,
// and the next frames bring in the rest a part at a time. Once the driver cache holds the
// programs, a start draws everything from its first frame; either way the picture is the same
// as soon as everything is in.
struct StartParts {
  bool backdrop = true;       // the sky's gradient and nebulae
  bool skyDetail = true;      // the stars and the planet
  bool opaqueSolids = true;   // the turret, the floor, the cubes
  bool effects = true;        // translucent solids, ribbons, sprites, world texts
  bool flatInterface = true;  // the interface's flat triangles with their own cheaper program

  static constexpr int kFramesToAll = 4;

  // The parts of the frame drawn after `shown` frames were shown.
  static constexpr StartParts AfterFrames(int shown, bool firstStart) {
    if (!firstStart) return StartParts{};
    return StartParts{shown >= 1, shown >= 2, shown >= 3, shown >= 4, shown >= 4};
  }
  constexpr bool everything() const {
    return backdrop && skyDetail && opaqueSolids && effects && flatInterface;
  }
};

}  // namespace gf::desktop
