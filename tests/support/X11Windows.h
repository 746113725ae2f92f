#pragma once
// Looking at a program's windows the way a window manager does: through the
// X server, by the process id and title that GTK puts on every top-level
// window, and closing one as the close box would.
#include <array>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vxtest {

struct TopLevelWindow {
    unsigned long id = 0;
    std::string title;
    bool mapped = false;
    // The window's size on screen, in pixels.
    int width = 0;
    int height = 0;
};

// The top-level windows of the display (children of the root window) that
// carry the process id, with their titles. Empty without a display.
std::vector<TopLevelWindow> TopLevelWindowsOf(pid_t pid);
// The same, only those shown on screen.
std::vector<TopLevelWindow> MappedWindowsOf(pid_t pid);
// Asks the window to close (WM_DELETE_WINDOW); false when there is no display.
bool RequestClose(unsigned long window);
// Sends a press and release of the key (an X keysym) to the window, as a
// user typing into it; the program must take core key events
// (GDK_CORE_DEVICE_EVENTS=1). False when there is no display or no such key.
bool PressKey(unsigned long window, unsigned long keysym);
// The colour (0..255 per channel) the X server shows at (x, y) of a window,
// origin top left: what the user sees, whoever drew it. {-1, -1, -1} when
// the point cannot be read (no display, window not viewable, outside it).
std::array<int, 3> ScreenPixel(unsigned long window, int x, int y);
// Moves the pointer to the point of the screen, as the mouse does; false
// when there is no display. Needs no window of the program's own (wx's input
// simulation asks the first top-level window for its scale).
bool MovePointerTo(int x, int y);
// The whole window as the X server shows it: RGB bytes, rows top first.
// Empty when the window cannot be read.
std::vector<unsigned char> ScreenImage(unsigned long window);
// The rectangle at (x, y) of w x h pixels of the window, as above; it must
// lie on the screen.
std::vector<unsigned char> ScreenImage(unsigned long window, int x, int y, int w, int h);

} // namespace vxtest
