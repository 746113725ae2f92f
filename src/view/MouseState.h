#pragma once
// The mouse as a view's navigation sees it.
//
// MouseBindings_cls answers which of the seven actions (orbit, zoom, pan,
// manipulator drag, context menu, item pick, inertial orbit) the current
// buttons and modifiers select. The program installs one backed by the
// user's preferences; the default answers as the preferences' default
// preset does (left orbits, middle zooms, Shift+Ctrl+left pans, Shift+left
// drags the manipulator, right opens the menu, Shift+right picks,
// Ctrl+left orbits with inertia, Alt+left counts as middle), so a view
// navigates before any preferences exist.
//
// MouseState_cls is one view's record of the current event (a second one
// keeps the last moving step of an inertial orbit). Its flags are arrays of
// four bytes, (Shift, Ctrl, Alt, 0) and (left, middle, right, 0), the fourth
// always 0 so that an unassigned binding never matches.
//
// MouseDrag_cls is one navigation step in coordinates normalised to -1..1
// across the view, x to the right and y up. Clamp limits the step to 0.2 per
// axis, so a fast flick or a jump of the pointer into the view never turns it
// by more than that at once. A press beyond +-0.85 on either axis is in the
// border, where an orbit rolls the view instead.
//
// No GL here; Update reads a wx mouse event. GUI thread only.
#include <cstdint>

class wxMouseEvent;

class MouseBindings_cls {
public:
    enum Action : int { kGyration = 0, kZoom, kCenter, kItem, kMenu, kHitTest, kInertia };

    virtual ~MouseBindings_cls() = default;
    // A left button held with the emulation modifier becomes the middle
    // button; the modifier is always cleared.
    virtual void EmulateMiddleButton(uint8_t* modifiers, uint8_t* buttons) const;
    virtual bool Match(Action action, const uint8_t* modifiers, const uint8_t* buttons) const;
    virtual bool IsZoomInverted() const { return false; }
    virtual bool IsGyrationInverted() const { return false; }
};

// The bindings of the default preset.
const MouseBindings_cls& DefaultMouseBindings();

class MouseState_cls {
public:
    static constexpr float kBorder = 0.85f;

    explicit MouseState_cls(const MouseBindings_cls& bindings) : bindings(&bindings) {}

    void Update(const wxMouseEvent& event);
    // The fields of an event, for callers that have no wx event.
    void Set(const uint8_t* newModifiers, const uint8_t* newButtons, int newX, int newY, bool pressed, bool released,
             bool dragging, int newWheelSteps, bool isWheel);
    void RememberPosition();
    void UpdateBorderFlag(int width, int height);
    bool IsButtonDown(int i) const { return i >= 0 && i < 3 && buttons[i] != 0; }
    bool IsButtonReleased() const { return buttonReleased; }
    bool IsDragMove() const { return dragMoved; }

    bool MatchGyration() const { return bindings->Match(MouseBindings_cls::kGyration, modifiers, buttons); }
    bool MatchZoom() const { return bindings->Match(MouseBindings_cls::kZoom, modifiers, buttons); }
    bool MatchCenter() const { return bindings->Match(MouseBindings_cls::kCenter, modifiers, buttons); }
    bool MatchItem() const { return bindings->Match(MouseBindings_cls::kItem, modifiers, buttons); }
    bool MatchMenu() const { return buttonPressed && bindings->Match(MouseBindings_cls::kMenu, modifiers, buttons); }
    bool MatchHitTest() const { return bindings->Match(MouseBindings_cls::kHitTest, modifiers, buttons); }
    bool MatchInertia() const { return bindings->Match(MouseBindings_cls::kInertia, modifiers, buttons); }
    const MouseBindings_cls& GetBindings() const { return *bindings; }

    uint8_t modifiers[4] = {0, 0, 0, 0};
    uint8_t buttons[4] = {0, 0, 0, 0};
    int x = 0;
    int y = 0;
    int previousX = 0;
    int previousY = 0;
    bool buttonPressed = false;
    bool buttonReleased = false;
    bool dragMoved = false;
    bool wheel = false;
    int wheelSteps = 0;
    bool inBorder = false;

private:
    const MouseBindings_cls* bindings;
};

class MouseDrag_cls {
public:
    static constexpr float kMaxStep = 0.2f;

    MouseDrag_cls(const MouseState_cls& state, int width, int height);
    void Clamp();
    float Dx() const { return x1 - x0; }
    float Dy() const { return y1 - y0; }

    float x0;
    float y0;
    float x1;
    float y1;
    bool inBorder;
};

// x to the right, y up, -1..1 across a view of w x h pixels (at least one).
float NormaliseMouseX(int x, int width);
float NormaliseMouseY(int y, int height);
