/*
 * Registers a joystick with SDL that has no hardware behind it and holds it open, since its
 * buttons are set through the open handle. SDL calls back into the same Impl to report rumble, so
 * closing and detaching come before that memory is freed.
 */
#include "platform/desktop/VirtualPad.h"

#include <SDL.h>

namespace gf::desktop {

struct VirtualPad::Impl {
  int device = -1;
  SDL_Joystick* joystick = nullptr;
  int rumbles = 0;

  static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high) {
    // Both motors at zero is a stop.
    if (low || high) ++static_cast<Impl*>(self)->rumbles;
    return 0;
  }
};

std::unique_ptr<VirtualPad> VirtualPad::Attach(std::string* error) {
  auto impl = std::make_unique<Impl>();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Every button and axis a controller has, each joystick button standing for the controller
  // button of its number.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Glimmerfort test pad";
  // SDL keeps this address; moving the unique_ptr later leaves the Impl where it is.
  desc.userdata = impl.get();
  desc.Rumble = &Impl::Rumble;
  impl->device = SDL_JoystickAttachVirtualEx(&desc);
  if (impl->device < 0 || !(impl->joystick = SDL_JoystickOpen(impl->device))) {
    *error = std::string("cannot make a virtual pad: ") + SDL_GetError();
    // Reached with a valid device when only the opening failed. The error text is read first, as a
    // further SDL call could replace it.
    if (impl->device >= 0) SDL_JoystickDetachVirtual(impl->device);
    return nullptr;
  }
  return std::unique_ptr<VirtualPad>(new VirtualPad(std::move(impl)));
}

VirtualPad::VirtualPad(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VirtualPad::~VirtualPad() {
  SDL_JoystickClose(impl_->joystick);
  SDL_JoystickDetachVirtual(impl_->device);
}

void VirtualPad::Set(Button button, bool down) {
  // In the order of the Button enum, whose value is the index: Down is 5 and picks DPAD_DOWN.
  static constexpr SDL_GameControllerButton kButtons[] = {
      SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  SDL_JoystickSetVirtualButton(impl_->joystick, kButtons[static_cast<int>(button)], down ? 1 : 0);
}

int VirtualPad::rumbles() const {
  return impl_->rumbles;
}

}  // namespace gf::desktop
