#pragma once
// The random-use test's hands: input as a user makes it, sent through the X
// server with XTEST (so the program's toolkit sees real presses, moves and
// keys at places on the screen), and what a window manager does for a user
// (raise, resize, minimise and restore a window, its close box). Also the
// desktop's question "does the window still answer?": the _NET_WM_PING
// message a window manager sends, which GTK answers from the program's main
// loop.
//
// One connection of its own to the display named by DISPLAY. Not thread-safe.
#include <cstdint>
#include <string>
#include <vector>

namespace randomuse {

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False, with Problem() saying why, when the display or XTEST is missing.
    bool Ready() const { return ready_; }
    const std::string& Problem() const { return problem_; }

    enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1, int count = 1);
    // Press at the start, move there in steps, release at the end; the
    // modifier keys are held through it.
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1, unsigned modifiers = 0);
    // Wheel notches over the point; up or down.
    void Wheel(int x, int y, bool up, int notches);
    // A key (an X keysym name such as "Return", "F5", "a") with modifiers;
    // false when the keyboard has no such key.
    bool Key(const std::string& keysymName, unsigned modifiers = 0);
    // Types the characters one key each (letters, digits, ".", "-", "+",
    // ",", "/", "_", blank and Return as "\n").
    void Type(const std::string& text);

    // What a window manager does on the user's behalf.
    void Raise(unsigned long window);
    void Resize(unsigned long window, int width, int height);
    void Minimise(unsigned long window);
    void Restore(unsigned long window);
    void Close(unsigned long window);
    // Keys go to the window (the window manager's "click to focus").
    void Focus(unsigned long window);
    // Whether the window is mapped (shown) now.
    bool Mapped(unsigned long window);
    // The shown top-level windows, bottom to top.
    std::vector<unsigned long> Stacking();
    // The screen's size.
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    // Puts the text on the clipboard, as a user who copied it somewhere; the
    // program gets it when it asks (Ctrl-V), while Answered() is called.
    // GTK's file dialogs complete a path typed into them as it is typed,
    // so a path goes in by the clipboard.
    void SetClipboard(const std::string& text);

    // Sends a ping to the window; its answer is counted by Answered().
    uint32_t Ping(unsigned long window);
    // The newest ping answered so far (reads what the server has).
    uint32_t Answered();

    // Waits until the server has handled everything sent so far.
    void Sync();

private:
    void Fake(int type, unsigned detail, bool press);
    void ModifierKeys(unsigned modifiers, bool press);
    bool TypeChar(char c);
    void Drain();
    void AnswerSelectionRequest(void* request);

    void* display_ = nullptr;
    void* xtest_ = nullptr;
    bool ready_ = false;
    std::string problem_;
    int width_ = 0, height_ = 0;
    unsigned long owner_ = 0;
    std::string clipboard_;
    uint32_t pingSent_ = 0;
    uint32_t pingAnswered_ = 0;
    int (*fakeKey_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*fakeButton_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*fakeMotion_)(void*, int, int, int, unsigned long) = nullptr;
};

} // namespace randomuse
