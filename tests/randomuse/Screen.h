#pragma once
// What the user sees now, as the agent inside the program tells it (see
// RandomUseAgent.cpp): the program's shown windows, and in each the
// controls a user can use, with their places on the screen.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace randomuse {

struct Target {
    // "button", "check", "entry", "spin", "scale", "scrollbar", "combo",
    // "tab", "menutitle", "menuitem", "submenu", "text", "canvas" (an
    // OpenGL view), "area" (a window the program draws itself), "panel"
    // (the same, with controls on it), "row" (of a list control), "page"
    // (the page a tabbed form shows, named by its tab), "shortcut" (a
    // menu command's key, placed nowhere: "key modifiers" in extra).
    std::string role;
    int x = 0, y = 0, w = 0, h = 0;
    std::string name;
    // Per role: "min max digits" of a spin, "min max orientation" of a
    // scale, the row's index, a check's state.
    std::string extra;
    // Of a field (entry, spin): the label before it in its form, and the
    // text it shows now.
    std::string label;
    std::string text;

    int MidX() const { return x + w / 2; }
    int MidY() const { return y + h / 2; }
};

struct Window {
    unsigned long id = 0;
    // "main", "window" (a frame or dialog of the program), "message" (a
    // question or notice), "file-open", "file-save", "file-folder", "menu"
    // (a popped-up menu), "popup" (anything else GTK pops up).
    std::string kind;
    bool modal = false;
    int x = 0, y = 0, w = 0, h = 0;
    std::string title;
    // The toolkit's class of the window; of a menu, "combo" when it is a
    // combo box's list.
    std::string wxClass;
    std::vector<Target> targets;
};

struct Screen {
    std::vector<Window> windows;
    // The main window's status line, and how many of its menu commands can
    // be chosen of how many there are.
    std::string status;
    int commandsEnabled = 0;
    int commandsAll = 0;
    // The control that holds the main window's keyboard focus ("-": none).
    std::string focus;
    // The longest the program's main loop was held (by a paint, a handler)
    // since the question before, in milliseconds.
    int heldMs = 0;

    const Window* Main() const;
    // The window that takes the user's input now: an open menu, else the
    // modal window on top (stacking lists the shown windows bottom to top;
    // a question a dialog asks stands above it), else null (every shown
    // window does).
    const Window* Holding(const std::vector<unsigned long>& stacking = {}) const;
    static bool Parse(const std::string& text, Screen& screen);
    // A run holds the main window: nearly all of its menu commands wait.
    bool RunHolds() const { return commandsAll > 0 && commandsEnabled * 4 < commandsAll; }
};

// The link to the agent: a Unix socket the test listens on.
class AgentLink {
public:
    explicit AgentLink(std::filesystem::path socketPath);
    ~AgentLink();
    AgentLink(const AgentLink&) = delete;
    AgentLink& operator=(const AgentLink&) = delete;

    bool Listening() const { return listener_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    // Takes the program's connection; false when none came within the limit.
    bool Accept(int limitMs);
    // Asks what is on the screen; false when no full answer came within the
    // limit (the program's loop did not run) or the program went away.
    bool List(Screen& screen, int limitMs);
    // The same, waiting as long as `keepWaiting` says, asked every few
    // milliseconds while no answer has come.
    bool List(Screen& screen, const std::function<bool()>& keepWaiting);
    void Drop();

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int channel_ = -1;
    unsigned asked_ = 0;
    std::string received_;
};

} // namespace randomuse
