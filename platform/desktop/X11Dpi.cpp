#include "platform/desktop/X11Dpi.h"

// Xlib's macros (None, Bool, ...) stay in this file.
#ifndef __EMSCRIPTEN__
#include <X11/Xlib.h>
#endif

#include <cstdlib>

namespace gf::desktop {

#ifdef __EMSCRIPTEN__
// A page has no X server: its scale is the browser's device pixel ratio.
float X11Dpi() { return 0; }
#else
float X11Dpi() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  float dpi = 0;
  if (const char* xft = XGetDefault(display, "Xft", "dpi")) dpi = std::strtof(xft, nullptr);
  const int screen = DefaultScreen(display);
  const int millimetres = DisplayWidthMM(display, screen);
  if (dpi <= 0 && millimetres > 0)
    dpi =
        static_cast<float>(DisplayWidth(display, screen)) * 25.4f / static_cast<float>(millimetres);
  XCloseDisplay(display);
  return dpi;
}
#endif

}  // namespace gf::desktop
