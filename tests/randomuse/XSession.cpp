#include "XSession.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace randomuse {

namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

// What a window manager's keyboard gives GTK between the keys of a fast
// typist: GTK takes each press and release as it comes.
void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace

namespace {

// A window the program has just closed may still be named in a request (a
// raise, a focus, a ping): X answers with an error, which Xlib's default
// handler takes as the end of the client. For a user that click did nothing.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

XSession::XSession()
{
    XSetErrorHandler(IgnoreError);
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        problem_ = "no X display (DISPLAY is not set or the server does not answer)";
        return;
    }
    // XTEST's client library comes with the toolkit (its input simulator
    // uses it); the test takes it the same way, without its headers.
    xtest_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (xtest_) {
        fakeKey_ = reinterpret_cast<decltype(fakeKey_)>(dlsym(xtest_, "XTestFakeKeyEvent"));
        fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(xtest_, "XTestFakeButtonEvent"));
        fakeMotion_ = reinterpret_cast<decltype(fakeMotion_)>(dlsym(xtest_, "XTestFakeMotionEvent"));
    }
    if (!fakeKey_ || !fakeButton_ || !fakeMotion_) {
        problem_ = "libXtst.so.6 (XTEST) is not there";
        return;
    }
    Display* display = D(display_);
    width_ = DisplayWidth(display, DefaultScreen(display));
    height_ = DisplayHeight(display, DefaultScreen(display));
    // Ping answers go to the root window, to the clients that watch its
    // children's changes.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    ready_ = true;
}

XSession::~XSession()
{
    if (owner_) XDestroyWindow(D(display_), owner_);
    if (display_) XCloseDisplay(D(display_));
    if (xtest_) dlclose(xtest_);
}

void XSession::Sync()
{
    if (display_) XSync(D(display_), False);
}

void XSession::Fake(int type, unsigned detail, bool press)
{
    if (type == 0) fakeKey_(display_, detail, press, 0);
    else fakeButton_(display_, detail, press, 0);
}

void XSession::MoveTo(int x, int y)
{
    fakeMotion_(display_, -1, x, y, 0);
    Sync();
}

void XSession::Click(int x, int y, int button, int count)
{
    MoveTo(x, y);
    Pause(20);
    for (int i = 0; i < count; ++i) {
        Fake(1, static_cast<unsigned>(button), true);
        Sync();
        Pause(15);
        Fake(1, static_cast<unsigned>(button), false);
        Sync();
        Pause(30);
    }
}

void XSession::Drag(int fromX, int fromY, int toX, int toY, int button, unsigned modifiers)
{
    MoveTo(fromX, fromY);
    Pause(20);
    ModifierKeys(modifiers, true);
    Fake(1, static_cast<unsigned>(button), true);
    Sync();
    const int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        Pause(15);
        MoveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    Pause(20);
    Fake(1, static_cast<unsigned>(button), false);
    ModifierKeys(modifiers, false);
    Sync();
}

void XSession::Wheel(int x, int y, bool up, int notches)
{
    MoveTo(x, y);
    for (int i = 0; i < notches; ++i) {
        Fake(1, up ? 4u : 5u, true);
        Fake(1, up ? 4u : 5u, false);
        Sync();
        Pause(15);
    }
}

void XSession::ModifierKeys(unsigned modifiers, bool press)
{
    Display* display = D(display_);
    const struct {
        unsigned bit;
        KeySym key;
    } keys[] = {{kCtrl, XK_Control_L}, {kAlt, XK_Alt_L}, {kShift, XK_Shift_L}};
    for (const auto& key : keys) {
        if (!(modifiers & key.bit)) continue;
        const KeyCode code = XKeysymToKeycode(display, key.key);
        if (code) Fake(0, code, press);
    }
}

bool XSession::Key(const std::string& keysymName, unsigned modifiers)
{
    Display* display = D(display_);
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) return false;
    // A key that gives its symbol only with Shift (an upper-case letter, "+")
    // is typed with Shift, as on the keyboard.
    if (XkbKeycodeToKeysym(display, code, 0, 0) != sym && XkbKeycodeToKeysym(display, code, 0, 1) == sym)
        modifiers |= kShift;
    ModifierKeys(modifiers, true);
    Fake(0, code, true);
    Sync();
    Pause(10);
    Fake(0, code, false);
    ModifierKeys(modifiers, false);
    Sync();
    Pause(10);
    return true;
}

bool XSession::TypeChar(char c)
{
    std::string name;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name = std::string(1, c);
    else if (c == '.') name = "period";
    else if (c == '-') name = "minus";
    else if (c == '+') name = "plus";
    else if (c == ',') name = "comma";
    else if (c == '/') name = "slash";
    else if (c == '_') name = "underscore";
    else if (c == ' ') name = "space";
    else if (c == '\n') name = "Return";
    else return false;
    return Key(name);
}

void XSession::Type(const std::string& text)
{
    for (const char c : text) TypeChar(c);
}

void XSession::Raise(unsigned long window)
{
    XRaiseWindow(D(display_), window);
    Sync();
}

void XSession::Resize(unsigned long window, int width, int height)
{
    XResizeWindow(D(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Sync();
}

// Without a window manager GTK takes an unmap it did not ask for as being
// minimised, and the map that follows as being restored, as under one.
void XSession::Minimise(unsigned long window)
{
    XUnmapWindow(D(display_), window);
    Sync();
}

void XSession::Restore(unsigned long window)
{
    XMapRaised(D(display_), window);
    Sync();
}

void XSession::Close(unsigned long window)
{
    Display* display = D(display_);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    Sync();
}

void XSession::Focus(unsigned long window)
{
    XSetInputFocus(D(display_), window, RevertToPointerRoot, CurrentTime);
    Sync();
}

bool XSession::Mapped(unsigned long window)
{
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    if (!XGetWindowAttributes(D(display_), window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

namespace {

// The shown windows among the children of `parent`, bottom to top, each
// followed by the shown windows inside it down to `depth` more levels: a
// window manager stacks its frames, and the program's window sits inside
// its frame, so it takes its frame's place.
void CollectShown(XSession& session, Display* display, ::Window parent, int depth, std::vector<unsigned long>& order)
{
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        if (!session.Mapped(children[i])) continue;
        order.push_back(children[i]);
        if (depth > 0) CollectShown(session, display, children[i], depth - 1, order);
    }
    if (children) XFree(children);
}

} // namespace

std::vector<unsigned long> XSession::Stacking()
{
    std::vector<unsigned long> order;
    CollectShown(*this, D(display_), DefaultRootWindow(D(display_)), 2, order);
    return order;
}

uint32_t XSession::Ping(unsigned long window)
{
    Display* display = D(display_);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
    // The time stamp comes back in the answer: it numbers the pings.
    event.xclient.data.l[1] = static_cast<long>(++pingSent_);
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return pingSent_;
}

void XSession::SetClipboard(const std::string& text)
{
    Display* display = D(display_);
    if (!owner_)
        owner_ = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    clipboard_ = text;
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), owner_, CurrentTime);
    Sync();
}

void XSession::AnswerSelectionRequest(void* requestEvent)
{
    Display* display = D(display_);
    const XSelectionRequestEvent& request = static_cast<XEvent*>(requestEvent)->xselectionrequest;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom text = XInternAtom(display, "TEXT", False);
    XEvent reply;
    std::memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    const Atom property = request.property == None ? request.target : request.property;
    reply.xselection.property = None;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8, XA_STRING, text};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
        reply.xselection.property = property;
    } else if (request.target == utf8 || request.target == XA_STRING || request.target == text) {
        XChangeProperty(display, request.requestor, property, request.target == text ? XA_STRING : request.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(clipboard_.data()),
                        static_cast<int>(clipboard_.size()));
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

void XSession::Drain()
{
    Display* display = D(display_);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            AnswerSelectionRequest(&event);
            continue;
        }
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == ping) {
            const auto number = static_cast<uint32_t>(event.xclient.data.l[1]);
            if (number > pingAnswered_ && number <= pingSent_) pingAnswered_ = number;
        }
    }
}

uint32_t XSession::Answered()
{
    Drain();
    return pingAnswered_;
}

} // namespace randomuse
