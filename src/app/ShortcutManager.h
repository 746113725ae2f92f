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
// order, then the key's name or character). A command id that no pair names
// gets the text "!!". Menu texts are fixed when the item is made: a binding
// changed later does not rewrite them. The table is the only key path: the
// toolkit's accelerators, which GTK makes of the text after the tab, are
// taken off the window (SetMenuAccelerators), as they would keep a key's old
// command after a rebinding and take Ctrl-Z from the window's text fields.
//
// Settings: the bindings are a block between "-ShortcutBegin" and
// "-ShortcutEnd" of the settings file, two lines per entry (its name, then
// "shift ctrl alt key", e.g. "0 1 0 79" for Ctrl-O). Tags and names are
// compared as whole lines, blanks at either end and a trailing "\r" aside.
// Reading takes the block's lines up to its end line, or the end of the
// stream; a name that names no entry is skipped, and an entry the block does
// not name keeps its binding. A binding line that is not three 0/1 values and
// a key code changes nothing and is read again as a name (or the end), so a
// damaged line never swallows the entry after it. Preset 1 is a template in
// the same format applied on top of the current bindings.
//
// Keys: the main window hands every key press that reaches it to OnKey,
// which posts the entry's commands to the window (posted, never run on the
// spot) and performs the index's direct action: the active view's mode, the
// manipulator's mode and axis (then every view draws again), the time-line
// steps. Without an active view the view and manipulator actions do nothing.
// With Num Lock off the keypad reports its cursor keys; a press no entry
// takes is then tried as the keypad digit of that key.
//
// Editing: SetupList fills a five-column list with the table, the binding
// dialog changes one entry and may take its binding away from another one
// (GetLastClearedRow), UpdateListRows shows the changes. Questions and the
// template's warning go through the presenter.
//
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxArrayString;
class wxListCtrlEX;
class wxMenu;
class wxMenuBar;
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

    static constexpr int32_t kChoiceCount = 30;
    static constexpr const wxChar* kTemplatePath = wxT("Resource/SCTemplateBlender.txt");

    // Preset 0 rebuilds the built-in table; preset 1 applies the template
    // (kTemplatePath, relative to the working directory) on top of the
    // current bindings; any other preset does nothing.
    void LoadDefaults(int32_t preset);
    // Applies the block of a text file; a file that cannot be opened is
    // reported and changes nothing.
    void ReadTemplate(const wxString& path);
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
    // What OnKey would do with the key, without doing it: the first command
    // id its entry posts, 0 when the entry acts by itself (a view or
    // time-line action), -1 when no entry takes the key.
    int32_t CommandOfKey(int32_t modifiers, int32_t keyCode) const;
    // Whether an entry's key posts the command.
    bool PostsCommand(int32_t commandId) const { return FindCommandIndex(commandId) >= 0; }
    // Whether the key's entry acts on the time line: a frame, key or
    // work-area step, play, or the time line's zoom.
    bool IsTimeLineKey(int32_t modifiers, int32_t keyCode) const;
    // Runs the first entry bound to exactly this key; true when the views
    // must be redrawn (the manipulator changed).
    bool Dispatch(int32_t keyCode, bool shift, bool ctrl, bool alt);
    static wxString GetKeyName(int32_t keyCode);
    // Position 1..29 of a named key in the binding dialog's choice, else 0.
    static int32_t KeyToChoice(int32_t keyCode);
    // The key of a choice position, 0 outside 1..29.
    static int32_t ChoiceToKey(int32_t choice);
    wxString GetShortcutText(int32_t position) const;

    // ---- menus
    void AppendMenuItem(wxMenu* menu, int32_t commandId, const wxString& artId, const wxString& help);
    wxMenuItem* CreateMenuItem(wxMenu* menu, int32_t commandId, const wxString& help, bool checkable);
    wxString GetMenuText(int32_t commandId) const;
    wxString GetMenuHelp(int32_t commandId) const;
    wxString GetCommandLabel(int32_t commandIndex, bool withShortcut) const;
    // Attaches or detaches the toolkit accelerators of every menu of a bar
    // set on a frame; the texts after the tabs stay shown either way. The
    // bar must be attached again before its frame goes.
    static void SetMenuAccelerators(wxMenuBar* bar, bool attached);
    // Gives every command item of the bar its label with today's key, after
    // the bindings were edited; the bar keeps no accelerators afterwards.
    void RenewMenuLabels(wxMenuBar* bar) const;

    // ---- editing
    void SetupList(wxListCtrlEX* list);
    // One row's texts, or every row's for -1.
    void UpdateListRows(wxListCtrlEX* list, int32_t row);
    // "shift", "ctrl", "alt" (or a blank each), the key text, the label.
    wxArrayString GetRowTexts(int32_t position) const;
    // True when a binding changed; GetLastClearedRow then tells which other
    // entry lost its binding to this one (-1 when none did).
    bool ShowBindingDialog(int32_t position, wxWindow* parent);
    int32_t GetLastClearedRow() const { return lastClearedRow; }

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
    bool RunDirectAction(int32_t commandIndex);
    bool RunViewAction(int32_t commandIndex);

    wxWindow* mainWindow;
    SceneTime_cls* sceneTime = nullptr;
    wxPoint dialogPosition = wxDefaultPosition;
    int32_t lastClearedRow = -1;
    std::vector<ShortcutItem_cls> items;
    std::vector<CommandPair> pairs;
};
