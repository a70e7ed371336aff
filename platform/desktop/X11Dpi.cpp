#include "platform/desktop/X11Dpi.h"

// Xlib's macros (None, Bool, ...) stay in this file.
#include <X11/Xlib.h>

#include <cstdlib>

namespace gf::desktop {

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

}  // namespace gf::desktop
