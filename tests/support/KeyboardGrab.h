#pragma once
// Keys typed through the X server reach the window that holds the keyboard
// focus, and other programs on the same display (test binaries run side by
// side under one Xvfb) may take that focus at any moment. While a
// KeyboardGrab lives, every key goes to the grabbing window, wherever the
// focus is; the keys still run through the toolkit as a user's would.
//
// GTK is looked up at run time, as in NativeDialogs.h.
class wxWindow;

namespace vxtest {

class KeyboardGrab {
public:
    // The window must be shown on screen.
    explicit KeyboardGrab(wxWindow* window);
    ~KeyboardGrab();
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;
    bool IsHeld() const { return seat != nullptr; }

private:
    void* seat = nullptr;
};

} // namespace vxtest
