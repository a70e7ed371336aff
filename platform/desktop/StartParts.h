#pragma once

namespace gf::desktop {

// What a frame draws while the window's first frames come in, on a first start and on a software
// renderer. llvmpipe compiles each shader when it is first drawn with, tens of milliseconds
// apiece while its own shader cache is empty, and even from that cache it loads each one's
// machine code then (60 ms for the whole picture's): so the first frame shows the interface alone
// (with one program for its flat and its lettered triangles) over the backdrop's mean colour,
// the second adds the whole sky, the third everything else. (Bringing the parts in over more
// frames made the whole picture come later: each frame has its own cost.) A graphics card whose
// programs are cached draws everything from its first frame; either way the picture is the same
// as soon as everything is in.
struct StartParts {
  bool backdrop = true;       // the sky's gradient and nebulae
  bool skyDetail = true;      // the stars and the planet
  bool opaqueSolids = true;   // the turret, the floor, the cubes
  bool effects = true;        // translucent solids, ribbons, sprites, world texts
  bool flatInterface = true;  // the interface's flat triangles with their own cheaper program

  static constexpr int kFramesToAll = 2;

  // The parts of the frame drawn after `shown` frames were shown.
  static constexpr StartParts AfterFrames(int shown, bool inParts) {
    if (!inParts) return StartParts{};
    return StartParts{shown >= 1, shown >= 1, shown >= 2, shown >= 2, shown >= 2};
  }
  constexpr bool everything() const {
    return backdrop && skyDetail && opaqueSolids && effects && flatInterface;
  }
};

}  // namespace gf::desktop
