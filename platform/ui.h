// The UI model: controls as components on scene objects. A control shows while its object is
// active in the hierarchy; the front end draws and hit-tests them, and the scenario runner finds
// them by object name and clicks them.
//
// Layout is in a 720x1280 portrait reference layout, in pixels with (0, 0) at the bottom left;
// the front end scales it to the window.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/scene.h"

namespace gf {

class Material;

inline constexpr float kUiReferenceWidth = 720;
inline constexpr float kUiReferenceHeight = 1280;

// An axis-aligned box in reference pixels.
struct UiBox {
  glm::vec2 min{0};
  glm::vec2 max{0};

  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// Where a control sits: relative to the nearest parent object with a UiRect, or to the screen.
class UiRect : public Component {
 public:
  UiRect() = default;
  UiRect(glm::vec2 anchorAt, glm::vec2 offsetBy, glm::vec2 sized)
      : anchor(anchorAt), offset(offsetBy), size(sized) {}

  glm::vec2 anchor{0.5f};    // a point of the parent box, (0, 0) bottom left, (1, 1) top right
  glm::vec2 offset{0};       // from the anchor to this box's pivot, reference pixels
  glm::vec2 size{100, 100};  // reference pixels
  glm::vec2 pivot{0.5f};     // the point of this box placed at anchor + offset, normalised

  void SetSize(glm::vec2 newSize) { size = newSize; }
  // This control's box on the reference layout, after its parents' placement.
  UiBox Box() const;
};

enum class TextAlign { Left, Center, Right };

class UiText : public Component {
 public:
  UiText() = default;
  explicit UiText(std::string shown, int points = 36) : text(std::move(shown)), fontSize(points) {}

  std::string text;   // UTF-8, may hold line breaks
  int fontSize = 36;  // reference pixels
  glm::vec4 color{1};
  TextAlign alignment = TextAlign::Center;
};

class UiImage : public Component {
 public:
  UiImage() = default;
  explicit UiImage(std::string spriteName, glm::vec4 tint = glm::vec4(1))
      : sprite(std::move(spriteName)), color(tint) {}

  std::string sprite;  // the front end's sprite name; empty draws a plain box
  glm::vec4 color{1};
  bool raycastTarget = true;  // takes the taps on it; an overlay the player taps through does not

  // The material the front end draws this image with; none draws it plainly. Inside a UiMask
  // the image honours the material's "_StencilComp" (kStencilEqual, kStencilNotEqual, ...).
  virtual Material* materialForRendering() { return nullptr; }

  // How much of the image shows (a filling bar or ring), limited to [0, 1]; not a number is 0.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

class UiButton : public Component {
 public:
  bool interactable = true;

  // Adds a click handler; handlers run in the order added.
  void AddListener(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  void RemoveAllListeners() { handlers_.clear(); }
  int handlerCount() const { return static_cast<int>(handlers_.size()); }
  // A tap by the player: runs the handlers if the button is interactable and shown, and says
  // whether it did.
  bool Click();
  // Runs the handlers whatever the button's state. They run over a copy of the list, so a
  // handler may remove or replace the listeners; the changes apply from the next click.
  void RunHandlers();

 private:
  std::vector<std::function<void()>> handlers_;
};

// An on/off control. Toggles sharing a non-empty group name in one scene (shown or not) are
// exclusive: turning one on turns the others off.
class UiToggle : public Component {
 public:
  UiToggle() = default;
  explicit UiToggle(std::string toggleGroup, bool on = false)
      : group(std::move(toggleGroup)), isOn_(on) {}

  std::string group;
  bool interactable = true;

  bool isOn() const { return isOn_; }
  // Sets the state and, when it changes, runs the handlers with the new value; the group's
  // others are turned off (their handlers run first).
  void SetIsOn(bool on);
  // The same without running any handler.
  void SetIsOnWithoutNotify(bool on);
  // Adds a value-changed handler; handlers run in the order added, over a copy of the list.
  void AddListener(std::function<void(bool)> handler) { handlers_.push_back(std::move(handler)); }
  void RemoveAllListeners() { handlers_.clear(); }
  int handlerCount() const { return static_cast<int>(handlers_.size()); }
  // A tap by the player, if interactable and shown: a grouped toggle turns on, a lone one flips.
  // Says whether the tap was taken.
  bool Click();

 private:
  void Set(bool on, bool notify);
  void TurnOffOthersInGroup(bool notify);
  void Notify();

  bool isOn_ = false;
  std::vector<std::function<void(bool)>> handlers_;
};

// A text the front end draws each frame on top of everything, while its object is active.
class ImmediateLabel : public Component {
 public:
  glm::vec2 position{0};  // top-left corner of the text, reference pixels from the top left
  std::string text;
  int fontSize = 28;
  glm::vec4 color{1};
  // When above 0: the font is this percent of the window's height in whole pixels, and
  // `position` is in window pixels, so the label keeps its size on the screen at any scale.
  int screenPercent = 0;
};

// Stencil comparisons a masked image's material may ask for, numbered as shader stencil
// settings usually are: it draws where (mask's value) compares so with the stencil.
inline constexpr int kStencilEqual = 3;
inline constexpr int kStencilNotEqual = 6;
inline constexpr int kStencilAlways = 8;

// A mask: its box (an ellipse in it when `round`) is written to the stencil before its children
// are drawn. A child image draws only inside the shape, unless its material asks otherwise.
class UiMask : public Component {
 public:
  bool round = true;
  bool showMaskGraphic = false;  // also draw the mask's own image
};

// The text of a label, or of the label inside a button: the object's own UiText, else the first
// one among its children (any state). Null when there is none.
std::string* TextOf(const GameObject& object);
// Sets the text of a label (or of a button's label); a warning if the object has none.
void SetText(GameObject* label, const std::string& text);

}  // namespace gf
