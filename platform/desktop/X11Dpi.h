// The X screen's dots an inch, asked of Xlib itself: SDL knows it only where the screen reports
// its outputs' sizes, which virtual and some older screens do not.
#pragma once

namespace gf::desktop {

// The desktop's own choice (Xft.dpi) where it made one, else the screen's width in pixels over its
// width in millimetres; 0 when X cannot say.
float X11Dpi();

}  // namespace gf::desktop
