/*
 * Draws the scene's interface objects through ImGui's foreground draw list and turns touches,
 * clicks and pad moves into presses on them. A frame runs BeginFrame, Draw, then Render;
 * RenderAgain can paint the same result once more. Draw walks the object tree parents first, and
 * the same walk that paints a control also hands its box to pointer_, so input is matched against
 * what was drawn. Masks opened on the way down are kept on a stack and closed after their
 * children. The canvas worked out in Draw gives the scale for painting and the window height for
 * presses.
 */
#include "platform/desktop/Interface.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/desktop/ControlFaces.h"
#include "platform/desktop/IconShapes.h"
#include "platform/desktop/Joystick.h"
#include "platform/desktop/Paint.h"
#include "platform/desktop/StencilMasks.h"
#include "platform/desktop/TextDrawing.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace gf::desktop {

namespace {

// ImGui's own shaders: GLSL 3.30 on the desktop, GLSL ES 3.00 for WebGL2 in a page.
#ifdef __EMSCRIPTEN__
constexpr const char* kShaderVersion = "#version 300 es";
#else
constexpr const char* kShaderVersion = "#version 330 core";
#endif

// True when the object shows no text: it has no text component, the string is empty, or its alpha
// is at or below kInvisibleAlpha.
bool ClearText(const GameObject& o) {
  const auto* text = o.GetComponent<UiText>();
  return !text || text->text.empty() || text->color.a <= kInvisibleAlpha;
}

}  // namespace

// A control counts as faded out only if it has an image, that image is invisible, and neither it
// nor an active direct child shows text. Without an image the answer is false, so a bare button
// stays usable. Children's images and deeper descendants are not looked at, and having no children
// passes the last test.
bool FadedOut(const GameObject& o) {
  const auto* image = o.GetComponent<UiImage>();
  if (!image || image->color.a > kInvisibleAlpha || !ClearText(o)) return false;
  return std::all_of(o.children().begin(), o.children().end(), [](const GameObject* child) {
    return !child->activeInHierarchy() || ClearText(*child);
  });
}

Interface::Interface() = default;

Interface::~Interface() {
  // Init destroys the context itself when a backend fails and leaves initialised_ false, so there
  // is nothing to undo here. Otherwise the backends go before the context that holds their state,
  // and the GL context must still be current for them to free their objects.
  if (!initialised_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Interface::Init(SDL_Window* window, void* glContext, const Scene& scene,
                     ProgramCache& programs, const look::LookBook& book, std::string* error) {
  // Only the address is kept, so the look book must outlive this object.
  book_ = &book;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from writing its settings file to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Keeps ImGui's SDL backend from changing the mouse cursor.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(kShaderVersion)) {
    *error = "the interface could not start on this GL";
    ImGui::DestroyContext();
    return false;
  }
  // Set before the painter starts, so that if painter_.Init fails the destructor still shuts down
  // the backends and the context.
  initialised_ = true;
  if (!painter_.Init(programs, error)) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  fonts_.Start(scene, {w, h});
  // This uploads ImGui's font atlas as it stands, so it has to follow fonts_.Start.
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  return true;
}

void Interface::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void Interface::BeginFrame(const Scene& scene) {
  const ImGuiIO& io = ImGui::GetIO();
  // The fonts are refreshed before NewFrame because ImGui locks its font atlas from there until
  // the frame is rendered. DisplaySize is still the previous frame's here, as the SDL backend
  // updates it in its own NewFrame.
  fonts_.Refresh(scene, {io.DisplaySize.x, io.DisplaySize.y});
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

// The canvas must be set first, since boxes, text and strokes are scaled by it. StartFrame and
// EndFrame enclose the walk that adds the tap targets. Labels follow the tree and so lie over it,
// and the focus ring comes last because it asks pointer_ which controls can be reached.
void Interface::Draw(Scene& scene) {
  const ImGuiIO& io = ImGui::GetIO();
  canvas_ = Canvas::For({io.DisplaySize.x, io.DisplaySize.y});
  pointer_.StartFrame();
  roots_.clear();
  scene.ForEachObject([&](const GameObject& o) {
    if (!o.parent() && o.activeInHierarchy() && !o.destroyed()) roots_.push_back(&o);
  });
  for (const GameObject* root : roots_) DrawTree(*root, scene);

  DrawLabels(scene);
  pointer_.EndFrame();
  DrawPadFocus(scene);
}

// A move also brings up the focus ring, then steps among the controls pointer_ reports as
// reachable.
void Interface::PadMove(const Scene& scene, glm::vec2 direction) {
  focus_.Show(true);
  focus_.Move(direction, pointer_.Reachable(scene));
}

bool Interface::joystickShown() const {
  return pointer_.joystickShown();
}

// Presses and releases at the centre of the focused control under the pad's own pointer id, so a
// pad press takes the same path as a finger. With nothing to focus, the ring is switched on but no
// press is sent.
void Interface::PadPress(Scene& scene) {
  focus_.Show(true);
  const std::vector<FocusTarget> targets = pointer_.Reachable(scene);
  const FocusTarget* target = focus_.Current(targets);
  if (!target) return;
  const glm::vec2 at = target->box.center();
  pointer_.Down(scene, kPadPointer, at, canvas_.window.y);
  pointer_.Up(scene, kPadPointer, at);
}

// The id of the control in focus, or 0 when the ring is hidden or there is nothing to focus.
uint32_t Interface::padFocus(const Scene& scene) {
  if (!focus_.shown()) return 0;
  const std::vector<FocusTarget> targets = pointer_.Reachable(scene);
  const FocusTarget* target = focus_.Current(targets);
  return target ? target->control : 0;
}

// A ring around the control in focus, drawn over everything, in the interface's own white.
void Interface::DrawPadFocus(const Scene& scene) {
  if (!focus_.shown()) return;
  const std::vector<FocusTarget> targets = pointer_.Reachable(scene);
  const FocusTarget* target = focus_.Current(targets);
  if (!target) return;
  const float grow = 6 * canvas_.scale;
  // The width has a floor so the ring stays visible in small windows: at scale 1 it is 4, at scale
  // 0.4 it would be 1.6 and becomes 2.
  const float width = std::max(2.0f, 4 * canvas_.scale);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImVec2 min{target->box.min.x - grow, target->box.min.y - grow};
  const ImVec2 max{target->box.max.x + grow, target->box.max.y + grow};
  // The dark ring is 2 wider and lies under the white one, so 1 shows on either side and the ring
  // stands out on light backgrounds too.
  dl->AddRect(min, max, Color({0, 0, 0, 0.45f}), 12 * canvas_.scale, 0, width + 2);
  dl->AddRect(min, max, Color({1, 1, 1, 0.95f}), 12 * canvas_.scale, 0, width);
}

// Labels placed by position rather than by the layout, such as the frame-time readout.
void Interface::DrawLabels(Scene& scene) {
  const ImGuiIO& io = ImGui::GetIO();
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  for (const ImmediateLabel* label : scene.FindComponents<ImmediateLabel>()) {
    // With screenPercent set, the size is a share of the window's height (5 in a window 720 high
    // gives 36) and the position is used as it is. Otherwise both the font size and the position
    // are in canvas units and take the canvas scale.
    const bool onScreen = label->screenPercent > 0;
    const float size =
        onScreen
            ? static_cast<float>(static_cast<int>(io.DisplaySize.y) * label->screenPercent / 100)
            : static_cast<float>(label->fontSize) * canvas_.scale;
    const float atScale = onScreen ? 1.0f : canvas_.scale;
    const ImVec2 at{label->position.x * atScale, label->position.y * atScale};
    // A shadow, drawn first and offset down and right; its alpha follows the label's, so both fade
    // together.
    dl->AddText(ImGui::GetFont(), size, {at.x + 1.5f, at.y + 2},
                Color({0, 0, 0, 0.6f * label->color.a}), label->text.c_str());
    dl->AddText(ImGui::GetFont(), size, at, Color(label->color), label->text.c_str());
  }
}

void Interface::DrawTree(const GameObject& object, Scene& scene) {
  // Stopping here drops the whole subtree, not just this object. An object without a UiRect draws
  // nothing itself, but its children are still visited.
  if (!object.activeInHierarchy() || object.destroyed()) return;
  const UiRect* rect = object.GetComponent<UiRect>();
  const UiMask* mask = rect ? object.GetComponent<UiMask>() : nullptr;
  if (mask)
    BeginMask(object, *rect, *mask, scene);
  else if (rect)
    DrawControl(object, *rect, scene);
  for (const GameObject* child : object.children()) DrawTree(*child, scene);
  // Closes the mask only after all children, so each BeginMask has its EndMask and nested masks
  // close in reverse order.
  if (mask) EndMask();
}

// A rectangle's children are cut with the scissor; any other mask's shape goes into the
// stencil, and its children are then drawn against it.
void Interface::BeginMask(const GameObject& o, const UiRect& rect, const UiMask& mask,
                          Scene& scene) {
  // The mask's own picture is drawn before the mask is pushed, so it is cut by the masks around it
  // but not by itself. When it is not shown, it adds no tap target either.
  if (mask.showMaskGraphic) DrawControl(o, rect, scene);
  const UiBox box = canvas_.WindowBoxOf(canvas_.BoxOf(rect));
  const ImVec2 a = V(box.min), b = V(box.max);
  // True marks a mask cut by the scissor: only a rectangle with no mask open around it. A
  // rectangle nested in another mask gets false and uses the stencil, because hole_ has room for a
  // single rectangle.
  masks_.push_back(!mask.round && masks_.empty());
  if (masks_.back()) {
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // The hole is kept in framebuffer pixels: at a framebuffer scale of 2, a box from 100 to 200
    // becomes 200 to 400.
    hole_ = CoveredPixels({a.x * scale.x, a.y * scale.y}, {b.x * scale.x, b.y * scale.y});
    return;
  }
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  // Callbacks run in draw order when the list is rendered, not now. The mask's shape must
  // therefore be added between this one and the stencil test that its children are drawn under.
  dl->AddCallback(StencilWriteCallback, nullptr);
  if (mask.round) {
    std::array<ImVec2, 64> ellipse;
    // Sixty-four points around the ellipse that just fits the box: i = 0 is the middle of its
    // right edge and i = 16 the middle of its bottom edge.
    for (size_t i = 0; i < ellipse.size(); ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(ellipse.size());
      ellipse[i] = {(a.x + b.x) * 0.5f + std::cos(t) * (b.x - a.x) * 0.5f,
                    (a.y + b.y) * 0.5f + std::sin(t) * (b.y - a.y) * 0.5f};
    }
    dl->AddConvexPolyFilled(ellipse.data(), static_cast<int>(ellipse.size()), IM_COL32_WHITE);
  } else {
    dl->AddRectFilled(a, b, IM_COL32_WHITE);
  }
  AddStencilTest(dl, kStencilEqual);
  ++stencilMasks_;
}

void Interface::EndMask() {
  const bool clipped = masks_.back();
  masks_.pop_back();
  // The count goes down only for stencil masks, and the test is switched off when the last one
  // closes. With two nested, closing the inner takes it from 2 to 1 and the test stays on.
  if (!clipped && --stencilMasks_ == 0)
    ImGui::GetForegroundDrawList()->AddCallback(StencilOffCallback, nullptr);
}

// The scissor rectangles a control inside a clipping mask is drawn in, for its comparison.
std::vector<PixelRect> Interface::MaskClips(int comparison) const {
  const ImGuiIO& io = ImGui::GetIO();
  const PixelRect screen{0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
                         static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y)};
  return ClipsFor(RegionFor(comparison), hole_, screen);
}

// Paints the control under the masks in force, then registers its box for taps. The joystick is
// recognised by the object name the look book gives, not by a component.
void Interface::DrawControl(const GameObject& o, const UiRect& rect, Scene& scene) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const UiBox box = canvas_.WindowBoxOf(canvas_.BoxOf(rect));
  const auto* image = o.GetComponent<UiImage>();
  const auto* button = o.GetComponent<UiButton>();
  const auto* toggle = o.GetComponent<UiToggle>();
  const bool joystick = o.name == book_->controls.joystick;
  const bool control = button || toggle;
  // A control the look has faded out is not drawn and takes no taps: a tap where it stood falls
  // through to whatever lies under it, as if it were not there.
  if ((joystick || control) && FadedOut(o)) return;
  if (masks_.empty()) {
    PaintControl(o, box, scene);
  } else {
    // Inside a mask each image compares as its material asks; anything else keeps inside.
    const Material* material =
        image ? const_cast<UiImage*>(image)->materialForRendering() : nullptr;
    const int comparison = material && material->HasProperty("_StencilComp")
                               ? material->GetInt("_StencilComp")
                               : kStencilEqual;
    // An open stencil mask takes precedence over the scissor. The test is set again for each
    // control because siblings may ask for different comparisons.
    if (stencilMasks_ > 0) {
      AddStencilTest(dl, comparison);
      PaintControl(o, box, scene);
    } else {
      const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
      // The region to draw in may take several rectangles, so the control is painted once in each.
      // They are in pixels while ImGui clips in window units, hence the division; the final true
      // also keeps any clip already in force.
      for (const PixelRect& clip : MaskClips(comparison)) {
        dl->PushClipRect(
            {static_cast<float>(clip.x0) / scale.x, static_cast<float>(clip.y0) / scale.y},
            {static_cast<float>(clip.x1) / scale.x, static_cast<float>(clip.y1) / scale.y}, true);
        PaintControl(o, box, scene);
        dl->PopClipRect();
      }
    }
  }

  // Only what the player can see takes taps: a clear full-screen holder lets them through.
  const bool blocks =
      joystick || control ||
      (image && image->raycastTarget && (image->color.a > 0.05f || !image->sprite.empty()));
  // Targets are added once per control, however many clip rectangles it was painted in. A plain
  // image needs raycastTarget and an alpha above 0.05, but one with a picture name takes taps at
  // any alpha.
  if (joystick)
    pointer_.AddJoystick(box, o.id());
  else if (blocks)
    pointer_.AddTarget(box, o.id());
}

// The control's look, into the clip rectangle in force.
void Interface::PaintControl(const GameObject& o, const UiBox& box, Scene& scene) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const float s = canvas_.scale;
  const ImVec2 a = V(box.min), b = V(box.max);
  const auto* image = o.GetComponent<UiImage>();
  const auto* button = o.GetComponent<UiButton>();
  const auto* toggle = o.GetComponent<UiToggle>();
  const bool joystick = o.name == book_->controls.joystick;
  const bool control = button || toggle;
  const bool pressed = pointer_.LooksPressed(scene, o.id());
  // A missing component does not disable anything; an object with both a button and a toggle needs
  // both to be interactable.
  const bool enabled = (!button || button->interactable) && (!toggle || toggle->interactable);
  // The first matching branch paints the body: joystick, ball, named picture, button face, then
  // plain panel. The toggle's mark and the text come afterwards, over whichever was chosen.
  if (joystick) {
    const Input& in = scene.input();
    const glm::vec2 stick = in.touchCount > 0 ? in.joystick : glm::vec2(0);
    // Dragged from elsewhere, the joystick is drawn where the drag began.
    const ImVec2 shift = V(pointer_.JoystickShift(box));
    DrawJoystick(dl, {a.x + shift.x, a.y + shift.y}, {b.x + shift.x, b.y + shift.y},
                 image ? image->color : glm::vec4(1, 1, 1, 0.15f), stick, in.touchCount > 0, s);
  } else if (image && image->sprite == book_->controls.ballPicture) {
    // A ball as it flies: a glowing disc in its colour, its size the box's.
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    // Half the shorter side keeps the disc round in an oblong box; the glow reaches 1.35 times as
    // far, past the edge of that side.
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    dl->AddCircleFilled(c, r * 1.35f, Color(image->color, 0.25f), 32);
    dl->AddCircleFilled(c, r, Color(image->color), 32);
    // Its shine fades with it.
    dl->AddCircleFilled({c.x - r * 0.3f, c.y - r * 0.3f}, r * 0.3f,
                        Color({1, 1, 1, 0.6f * image->color.a}), 16);
  } else if (image && !image->sprite.empty()) {
    DrawSpriteTile(dl, a, b, look::IconForName(book_->icons, image->sprite), image->color,
                   image->fillAmount(), s);
  } else if (control) {
    DrawButtonFace(dl, a, b, image ? image->color : glm::vec4(0.16f, 0.45f, 0.95f, 1), s, pressed,
                   enabled);
    // A button with no text gets a picture chosen from its object name. In a 200 by 80 box its
    // half-size is 24, and while pressed it moves down by 5 canvas units.
    const Icon icon = look::IconForName(book_->icons, o.name).main;
    if (!TextOf(o) && icon != Icon::None) {
      const float r = std::min(b.x - a.x, b.y - a.y) * 0.3f;
      const float lift = pressed ? 5 * s : 0;
      DrawIconShape({dl,
                     {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + lift},
                     r,
                     Color({1, 1, 1, enabled ? 1.0f : 0.6f})},
                    icon);
    }
  } else if (image && image->color.a > kInvisibleAlpha) {
    // A partly filled image is a bar: the darker panel is the track and the coloured one covers
    // its left part, 50 of 200 at a fill of 0.25. Anything from 0.999 up counts as full, so
    // rounding leaves no sliver of track.
    if (image->fillAmount() < 0.999f) {
      const float w = b.x - a.x;
      DrawPanel(dl, a, b, Darker(image->color, 0.6f), s);
      DrawPanel(dl, a, {a.x + w * image->fillAmount(), b.y}, image->color, s);
    } else {
      DrawPanel(dl, a, b, image->color, s);
    }
  }
  if (toggle) {
    // The mark sits in the top right corner, sized by the shorter side: in a 100 by 100 box its
    // radius is 16 and its centre 22.4 in from the top and right.
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.16f;
    const ImVec2 c{b.x - r * 1.4f, a.y + r * 1.4f};
    dl->AddCircleFilled(
        c, r,
        Color(toggle->isOn() ? glm::vec4(0.3f, 0.9f, 0.5f, 1) : glm::vec4(0.1f, 0.12f, 0.2f, 0.8f)),
        24);
    dl->AddCircle(c, r, Color({1, 1, 1, 0.8f}), 24, std::max(1.0f, 2 * s));
    if (toggle->isOn()) DrawIconShape({dl, c, r * 0.8f, Color({1, 1, 1, 1})}, Icon::Check);
    if (toggle->isOn())
      dl->AddRect(a, b, Color({0.45f, 1.0f, 0.6f, 0.9f}), std::min(24 * s, (b.y - a.y) * 0.25f), 0,
                  3 * s);
  }
  if (const auto* text = o.GetComponent<UiText>(); text && !text->text.empty()) {
    const bool insideButton = o.parent() && o.parent()->GetComponent<UiButton>();
    // A label moves down while the button that is its direct parent is held, by the same 5 units
    // as a button's picture.
    const float lift = insideButton && pointer_.Holds(o.parent()->id()) ? 5 * s : 0;
    DrawText(dl, text->text, static_cast<float>(text->fontSize) * s, text->color, text->alignment,
             {a.x + 4 * s, a.y + lift}, {b.x - 4 * s, b.y + lift});
  }
}

// Passes on the window height from the last Draw, so a press relies on a frame having been drawn.
void Interface::PointerDown(Scene& scene, glm::vec2 at, PointerId id) {
  pointer_.Down(scene, id, at, canvas_.window.y);
}

void Interface::PointerMove(glm::vec2 at, PointerId id) {
  pointer_.Move(id, at);
}

void Interface::PointerUp(Scene& scene, glm::vec2 at, PointerId id) {
  pointer_.Up(scene, id, at);
}

std::optional<glm::vec2> Interface::joystickStick() const {
  return pointer_.stick();
}

int Interface::Render(const StartParts& parts) {
  // Ends the ImGui frame and builds its draw data, which stays valid until the next NewFrame; that
  // is what lets RenderAgain repaint it without another Draw.
  ImGui::Render();
  return RenderAgain(parts);
}

int Interface::RenderAgain(const StartParts& parts) {
  const ImDrawData* data = ImGui::GetDrawData();
  // ImGui gives null when no finished frame is at hand, such as before the first Render; nothing
  // is painted then and the result is 0.
  return data ? painter_.Paint(*data, parts.flatInterface) : 0;
}

float Interface::Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const {
  return fonts_.Layout(utf8, height, out);
}

unsigned Interface::texture() const {
  return fonts_.texture();
}

}  // namespace gf::desktop
