#pragma once

namespace gf::desktop {

// What a frame draws while the window's first frames come in. A software renderer (llvmpipe)
// compiles each shader when it is first drawn with, tens of milliseconds apiece on a machine's
// very first start: the first frame draws the backdrop and the interface (with one program for
// its flat and its lettered triangles), and the next frames bring in the rest a part at a time,
// so that the window shows something soon. From the fourth frame on everything is drawn, the
// same picture as ever.
struct StartParts {
  bool skyDetail = true;      // the stars and the planet
  bool opaqueSolids = true;   // the turret, the floor, the cubes
  bool effects = true;        // translucent solids, ribbons, sprites, world texts
  bool flatInterface = true;  // the interface's flat triangles with their own cheaper program

  // The parts of the frame drawn after `shown` frames were shown.
  static constexpr StartParts AfterFrames(int shown) {
    return StartParts{shown >= 1, shown >= 2, shown >= 3, shown >= 3};
  }
  static constexpr int kFramesToAll = 3;
};

}  // namespace gf::desktop
