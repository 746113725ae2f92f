#pragma once
// The program's keyboard shortcuts: one fixed table of 80 entries, each an
// action with one key binding (a key code and the Shift, Ctrl and Alt
// states), and the pairs that tie an entry's command index to a command id
// of the main window.
//
// The table's order never changes; it is the order of the text block, of
// the menus' look-ups and of key matching, where the first entry whose key
// and all three modifiers equal the pressed ones decides (Ctrl+Shift+O is
// not Ctrl+O). Key codes are the toolkit's key-down codes: a printable key is
// its upper-case character, F1..F12 are 340..351, the arrows 314..317, the
// keypad digits 324..333.
//
// Menus: every command item of the menu bar is made here, so its text is the
// command's label, a tab and its key ("Alt-", "Shift-", "Ctrl-" in this
// order, then the key's name or character); on GTK that text is also the
// item's accelerator. A command id that no pair names gets the text "!!".
// Menu texts are fixed when the item is made: a binding changed later does
// not rewrite them.
//
// Settings: the bindings are a block between "-ShortcutBegin" and
// "-ShortcutEnd" of the settings file, two lines per entry (its name, then
// "shift ctrl alt key", e.g. "0 1 0 79" for Ctrl-O). Reading takes the
// block's lines up to its end line, or the end of the stream; a name that
// names no entry is skipped, and an entry the block does not name keeps its
// binding. The begin line must be the whole line, exactly.
//
// Keys: the main window hands every key press that reaches it to OnKey,
// which posts the entry's commands to the window (posted, never run on the
// spot) and performs the time-line actions of its index. The view and
// manipulator actions belong to the views and are left to them.
//
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/string.h>

class wxMenu;
class wxMenuItem;
class wxWindow;
class SceneTime_cls;

class ShortcutItem_cls {
public:
    // The entry's command index when key and modifiers all match, else -1.
    int32_t Match(int32_t key, bool shift, bool ctrl, bool alt) const;

    int32_t commandIndex = 0;
    wxString label;
    wxString name;
    int32_t keyCode = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class ShortcutManager_cls {
public:
    static constexpr int32_t kModifierAlt = 1;
    static constexpr int32_t kModifierCtrl = 2;
    static constexpr int32_t kModifierShift = 4;

    // The window receives the posted commands; it may be null (tests of the table).
    explicit ShortcutManager_cls(wxWindow* mainWindow);

    // Preset 0: the built-in table. Other presets come with the preference dialog.
    void LoadDefaults(int32_t preset);
    void AddItem(int32_t commandIndex, const wxString& name, const wxString& label, int32_t keyCode, bool shift,
                 bool ctrl, bool alt);
    void AddCommandPair(int32_t commandIndex, int32_t commandId);

    // ---- the settings block
    // Reads the block from the stream when the line is its begin line.
    void ReadConfig(std::istream& stream, const wxString& line);
    wxString WriteConfig() const;
    int32_t FindByName(const wxString& name) const;

    // ---- keys
    // Modifier bits as key events report them (Alt 1, Ctrl 2, Shift 4, Meta 8;
    // Meta is ignored). True when an entry matched.
    bool OnKey(int32_t modifiers, int32_t keyCode);
    static wxString GetKeyName(int32_t keyCode);
    wxString GetShortcutText(int32_t position) const;

    // ---- menus
    void AppendMenuItem(wxMenu* menu, int32_t commandId, const wxString& artId, const wxString& help);
    wxMenuItem* CreateMenuItem(wxMenu* menu, int32_t commandId, const wxString& help, bool checkable);
    wxString GetMenuText(int32_t commandId) const;
    wxString GetMenuHelp(int32_t commandId) const;
    wxString GetCommandLabel(int32_t commandIndex, bool withShortcut) const;

    const std::vector<ShortcutItem_cls>& GetItems() const { return items; }
    ShortcutItem_cls& GetItem(int32_t position) { return items.at(static_cast<size_t>(position)); }
    // The scene time the time-line keys move; none leaves them without effect.
    void SetSceneTime(SceneTime_cls* time) { sceneTime = time; }

private:
    struct CommandPair {
        int32_t commandIndex;
        int32_t commandId;
    };
    // The command index of the first pair naming the id, or -1.
    int32_t FindCommandIndex(int32_t commandId) const;
    void RunDirectAction(int32_t commandIndex);

    wxWindow* mainWindow;
    SceneTime_cls* sceneTime = nullptr;
    std::vector<ShortcutItem_cls> items;
    std::vector<CommandPair> pairs;
};
