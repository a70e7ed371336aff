#include "platform/desktop/VirtualTouch.h"

#include <SDL.h>

namespace gf::desktop {

namespace {

// The touch device the fingers are on: any id but the one SDL gives touches it makes of the
// mouse.
constexpr SDL_TouchID kScreen = 1;

Uint32 WindowId() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace

void VirtualTouch::Finger(uint32_t type, int64_t finger, glm::vec2 at) {
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = kScreen;
  e.tfinger.fingerId = finger;
  // SDL gives a finger's place as a share of the window's size.
  e.tfinger.x = at.x / windowSize_.x;
  e.tfinger.y = at.y / windowSize_.y;
  e.tfinger.pressure = 1;
  e.tfinger.windowID = WindowId();
  SDL_PushEvent(&e);
}

void VirtualTouch::Down(int64_t finger, glm::vec2 at) {
  Finger(SDL_FINGERDOWN, finger, at);
}

void VirtualTouch::Move(int64_t finger, glm::vec2 at) {
  Finger(SDL_FINGERMOTION, finger, at);
}

void VirtualTouch::Up(int64_t finger, glm::vec2 at) {
  Finger(SDL_FINGERUP, finger, at);
}

void VirtualTouch::MouseOfTouch(bool down, glm::vec2 at) {
  SDL_Event e{};
  e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.timestamp = SDL_GetTicks();
  e.button.windowID = WindowId();
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(at.x);
  e.button.y = static_cast<Sint32>(at.y);
  SDL_PushEvent(&e);
}

}  // namespace gf::desktop
