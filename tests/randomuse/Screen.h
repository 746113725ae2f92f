#pragma once
// What the user sees now, as the agent inside the program tells it (see
// RandomUseAgent.cpp): the program's shown windows, and in each the
// controls a user can use, with their places on the screen.
#include <filesystem>
#include <string>
#include <vector>

namespace randomuse {

struct Target {
    // "button", "check", "entry", "spin", "scale", "scrollbar", "combo",
    // "tab", "menutitle", "menuitem", "submenu", "text", "canvas" (an
    // OpenGL view), "area" (a window the program draws itself), "panel"
    // (the same, with controls on it), "row" (of a list control).
    std::string role;
    int x = 0, y = 0, w = 0, h = 0;
    std::string name;
    // Per role: "min max digits" of a spin, "min max orientation" of a
    // scale, the row's index, a check's state.
    std::string extra;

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
    std::string wxClass;
    std::vector<Target> targets;
};

struct Screen {
    std::vector<Window> windows;

    const Window* Main() const;
    // The window that takes the user's input now: an open menu, else the
    // modal window on top (stacking lists the shown windows bottom to top;
    // a question a dialog asks stands above it), else null (every shown
    // window does).
    const Window* Holding(const std::vector<unsigned long>& stacking = {}) const;
    static bool Parse(const std::string& text, Screen& screen);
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
    void Drop();

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int channel_ = -1;
    unsigned asked_ = 0;
    std::string received_;
};

} // namespace randomuse
