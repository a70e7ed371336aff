// The canvas's pixels per CSS pixel. SDL2 sizes the canvas's drawing buffer by the device's
// pixel ratio, which it asks of this function whenever it lays the canvas out (at the start, at
// a resize, when the game asks for its size again); the page answers with the density it draws
// at, fewer pixels than the screen's own where the GPU cannot fill them all in a frame, and the
// browser scales the picture up to the screen. Pointer and touch positions reach the game in CSS
// pixels whatever the density.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: "d",
  emscripten_get_device_pixel_ratio: function () {
    return Module.canvasDensity || (typeof devicePixelRatio == "number" && devicePixelRatio) || 1;
  },
});
