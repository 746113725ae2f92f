/*
 * Asks the X server itself about windows and sends them close, key and pointer requests. A call
 * works through a Connection of its own that closes on return, so no state passes between calls;
 * window ids stay good because the server shares them between clients. The window lists match
 * children of the root by process id. The pixel readers fetch an image of a viewable window and
 * turn its pixels into 8-bit channels by the image's masks. Without a display the answer is an
 * empty list, false or -1 per channel.
 */
#include "support/X11Windows.h"

#include <cstdlib>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vxtest {

namespace {

// A connection of its own, so nothing here disturbs the toolkit's.
class Connection {
public:
    // When no server answers, display_ stays null, so a caller has to test get() before its first
    // Xlib call. Keep a Connection as a local and do not copy it: the destructor of a copy would
    // close the same display again.
    Connection() : display_(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (display_) XCloseDisplay(display_);
    }
    Display* get() const { return display_; }

private:
    Display* display_;
};

bool WindowPid(Display* display, Window window, pid_t& pid)
{
    // True looks the atom up without making it: if no client has made it yet, no window can carry
    // the property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                          &after, &data);
    bool found = false;
    // Takes exactly one 32-bit item; an absent property or one of another type gives a count of 0.
    // Xlib hands out 32-bit items as C longs, 8 bytes each on 64-bit Linux, hence the read through
    // unsigned long.
    if (status == Success && data && count == 1 && format == 32) {
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        found = true;
    }
    if (data) XFree(data);
    return found;
}

std::string WindowTitle(Display* display, Window window)
{
    // The UTF-8 title is read first, up to 1024 units of four bytes; a window without one, or with
    // an empty one, falls back to the older WM_NAME that XFetchName reads.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The 8-bit value of one channel of a pixel, from the channel's mask.
int Channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask has no lowest set bit for the loop below to stop at. With mask 0xF800 the
    // shift is 11 and top is 31, so a field of 31 gives 255 and one of 16 gives 16 * 255 / 31 =
    // 131.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / top);
}

} // namespace

std::vector<TopLevelWindow> TopLevelWindowsOf(pid_t pid)
{
    std::vector<TopLevelWindow> found;
    Connection connection;
    Display* display = connection.get();
    if (!display) return found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        pid_t owner = 0;
        if (!WindowPid(display, children[i], owner) || owner != pid) continue;
        XWindowAttributes attributes;
        std::memset(&attributes, 0, sizeof attributes);
        XGetWindowAttributes(display, children[i], &attributes);
        found.push_back({children[i], WindowTitle(display, children[i]), attributes.map_state == IsViewable,
                         attributes.width, attributes.height});
    }
    if (children) XFree(children);
    return found;
}

std::vector<TopLevelWindow> MappedWindowsOf(pid_t pid)
{
    std::vector<TopLevelWindow> mapped;
    for (const TopLevelWindow& window : TopLevelWindowsOf(pid))
        if (window.mapped) mapped.push_back(window);
    return mapped;
}

bool RequestClose(unsigned long window)
{
    Connection connection;
    Display* display = connection.get();
    if (!display) return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that made the window. The true returned
    // below means that the request went out, not that the window closed, so a caller has to wait
    // for the window to go.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return true;
}

bool PressKey(unsigned long window, unsigned long keysym)
{
    Connection connection;
    Display* display = connection.get();
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    if (code == 0) return false;
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.subwindow = None;
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = code;
        // The event's state stays 0, so the key arrives with no modifier held. With propagation
        // on, an event that no client selected on this window goes up to its ancestors.
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
    return true;
}

std::array<int, 3> ScreenPixel(unsigned long window, int x, int y)
{
    const std::array<int, 3> none = {-1, -1, -1};
    Connection connection;
    Display* display = connection.get();
    if (!display || window == 0) return none;
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return none;
    if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return none;
    // A point off the screen is a protocol error, which by default ends the
    // process: it is only a miss here.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // Brings in the server's answers, errors included, while the quiet handler is still in place.
    // That handler counts for the whole process, not just this connection, so it is held for this
    // one request and then put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return none;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const std::array<int, 3> rgb = {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                    Channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

bool MovePointerTo(int x, int y)
{
    Connection connection;
    Display* display = connection.get();
    if (!display) return false;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    // Waits until the server has handled the move, so the pointer is there on return.
    XSync(display, False);
    return true;
}

std::vector<unsigned char> ScreenImage(unsigned long window)
{
    Connection connection;
    Display* display = connection.get();
    if (!display || window == 0) return {};
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    // The overload opens its own connection and also asks for a viewable window, so a hidden one
    // comes out empty there.
    return ScreenImage(window, 0, 0, attributes.width, attributes.height);
}

std::vector<unsigned char> ScreenImage(unsigned long window, int left, int top, int width, int height)
{
    Connection connection;
    Display* display = connection.get();
    if (!display || window == 0 || width <= 0 || height <= 0) return {};
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return {};
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    // The image is null when the server refuses the rectangle, for example because it runs off the
    // screen: the caller gets no bytes rather than part of a picture.
    if (!image) return {};
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(static_cast<unsigned char>(Channel(pixel, image->red_mask)));
            rgb.push_back(static_cast<unsigned char>(Channel(pixel, image->green_mask)));
            rgb.push_back(static_cast<unsigned char>(Channel(pixel, image->blue_mask)));
        }
    XDestroyImage(image);
    return rgb;
}

} // namespace vxtest
