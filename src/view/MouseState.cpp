/*
 * Turns mouse events into per-view state and normalised drag steps. Update unpacks a wx event and
 * hands it to Set, which stores it and lets the bindings rewrite the stored buttons and modifiers
 * before any Match looks at them. Drags are measured from the position last saved by
 * RememberPosition, so that call belongs after a step has been handled.
 */
#include "view/MouseState.h"

#include <algorithm>

#include <wx/event.h>

namespace {

// Button (0 left, 1 middle, 2 right) and Shift, Ctrl, Alt of the default
// preset, in the order of the actions.
struct DefaultBinding {
    int button;
    uint8_t modifiers[3];
};
constexpr DefaultBinding kDefaultBindings[7] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {0, {1, 1, 0}}, {0, {1, 0, 0}},
                                         {2, {0, 0, 0}}, {2, {1, 0, 0}}, {0, {0, 1, 0}}};
constexpr int kDefaultEmulationModifier = 2;

} // namespace

void MouseBindings_cls::EmulateMiddleButton(uint8_t* modifiers, uint8_t* buttons) const
{
    if (buttons[0] && modifiers[kDefaultEmulationModifier]) {
        buttons[0] = 0;
        buttons[1] = 1;
    }
    modifiers[kDefaultEmulationModifier] = 0;
}

bool MouseBindings_cls::Match(Action action, const uint8_t* modifiers, const uint8_t* buttons) const
{
    // The action is an unchecked index, so the table must keep the order of the enum.
    const DefaultBinding& binding = kDefaultBindings[action];
    // Other held buttons are ignored: left and right together, without modifiers, match both orbit
    // and menu.
    if (!buttons[binding.button]) return false;
    // The emulation modifier is cleared before matching and takes no part.
    for (int i = 0; i < 3; ++i)
        if (i != kDefaultEmulationModifier && (modifiers[i] != 0) != (binding.modifiers[i] != 0)) return false;
    return true;
}

const MouseBindings_cls& DefaultMouseBindings()
{
    static const MouseBindings_cls bindings;
    return bindings;
}

float NormaliseMouseX(int x, int width)
{
    // A width of 0 counts as 1, which avoids dividing by zero. At width 200, x = 150 gives (300 -
    // 200) / 200 = 0.5.
    const float w = static_cast<float>(std::max(width, 1));
    return (2.0f * static_cast<float>(x) - w) / w;
}

float NormaliseMouseY(int y, int height)
{
    const float h = static_cast<float>(std::max(height, 1));
    return (h - 2.0f * static_cast<float>(y)) / h;
}

void MouseState_cls::Update(const wxMouseEvent& event)
{
    const uint8_t newModifiers[4] = {event.ShiftDown(), event.ControlDown(), event.AltDown(), 0};
    const uint8_t newButtons[4] = {event.LeftIsDown(), event.MiddleIsDown(), event.RightIsDown(), 0};
    const bool isWheel = event.GetEventType() == wxEVT_MOUSEWHEEL;
    const int delta = event.GetWheelDelta();
    // Integer division drops partial notches: a rotation of 60 with a delta of 120 gives 0 steps.
    const int steps = isWheel && delta != 0 ? event.GetWheelRotation() / delta : 0;
    Set(newModifiers, newButtons, event.GetX(), event.GetY(), event.ButtonDown(), event.ButtonUp(), event.Dragging(),
        steps, isWheel);
}

void MouseState_cls::Set(const uint8_t* newModifiers, const uint8_t* newButtons, int newX, int newY, bool pressed,
                         bool released, bool dragging, int newWheelSteps, bool isWheel)
{
    std::copy(newModifiers, newModifiers + 3, modifiers);
    std::copy(newButtons, newButtons + 3, buttons);
    modifiers[3] = buttons[3] = 0;
    x = newX;
    y = newY;
    buttonPressed = pressed;
    buttonReleased = released;
    wheel = isWheel;
    wheelSteps = isWheel ? newWheelSteps : 0;
    // Needs the new x and y stored above; a drag event at the remembered position does not count
    // as movement.
    dragMoved = dragging && (x != previousX || y != previousY);
    bindings->EmulateMiddleButton(modifiers, buttons);
}

void MouseState_cls::RememberPosition()
{
    previousX = x;
    previousY = y;
}

void MouseState_cls::UpdateBorderFlag(int width, int height)
{
    const float nx = NormaliseMouseX(x, width);
    const float ny = NormaliseMouseY(y, height);
    inBorder = nx < -kBorder || nx > kBorder || ny < -kBorder || ny > kBorder;
}

// The border flag is copied, not computed, so UpdateBorderFlag must have run for this position.
MouseDrag_cls::MouseDrag_cls(const MouseState_cls& state, int width, int height)
    : x0(NormaliseMouseX(state.previousX, width)),
      y0(NormaliseMouseY(state.previousY, height)),
      x1(NormaliseMouseX(state.x, width)),
      y1(NormaliseMouseY(state.y, height)),
      inBorder(state.inBorder)
{
}

void MouseDrag_cls::Clamp()
{
    // The start moves and the end stays at the pointer: from -0.5 to 0.3, x0 becomes 0.1 and Dx
    // 0.2.
    x0 = std::clamp(x0, x1 - kMaxStep, x1 + kMaxStep);
    y0 = std::clamp(y0, y1 - kMaxStep, y1 + kMaxStep);
}
