// A game controller that SDL itself makes, for tests of the pad: its buttons are pressed from code
// and the rumble it is asked for is counted. Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>

namespace gf::desktop {

class VirtualPad {
 public:
  enum class Button { A, B, Back, Start, Up, Down, Left, Right };

  // Plugs one in; the window (opened before) sees it arrive at its next events. Null with the
  // reason when SDL cannot make one.
  static std::unique_ptr<VirtualPad> Attach(std::string* error);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Set(Button button, bool down);
  // How many times the game's side asked it to rumble (a stop is not counted).
  int rumbles() const;

 private:
  struct Impl;
  explicit VirtualPad(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf::desktop
