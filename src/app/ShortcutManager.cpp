/*
 * Keeps the table of keyboard shortcuts and answers key presses, menu texts, settings lines and
 * the binding editor from it. Two lists share a command index: items holds names, labels and keys,
 * while pairs ties an index to a window command id. A key press goes from OnKey to Dispatch, which
 * posts the paired commands and then runs actions that work directly on the scene time or the
 * active view. Where several entries match a key, the first in table order decides. Reading
 * settings and editing change items in place without touching menus, so RenewMenuLabels has to
 * follow for a menu bar to show the new keys.
 */
#include "app/ShortcutManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "app/FrameMain.h"
#include "app/ShellLinks.h"
#include "core/MessageBox.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "platform/GtkCalls.h"
#include "platform/RegularFile.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/GlobalFonts.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxListCtrlEX.h"

namespace {

// Key codes of the keys with names (the toolkit's key-down codes).
constexpr int32_t kF1 = 340;
constexpr int32_t kLeft = 314;
constexpr int32_t kUp = 315;
constexpr int32_t kRight = 316;
constexpr int32_t kDown = 317;
constexpr int32_t kSpace = 32;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnter = 13;
// The ten digits follow one another from here, so NUM7 is 324 + 7 = 331; the range tests and the
// choice arithmetic below depend on that.
constexpr int32_t kNumpad0 = 324;

// Posted by RunDirectAction for command index 68. That index has no row in kDefaultPairs; with
// one, Dispatch would post a command for Play a second time.
constexpr int32_t kPlayCommand = 6023;

// Bits for the modifiers column of kDefaults only, so S | C is 6. LoadDefaults splits them into
// three flags; key events use the kModifier masks instead.
enum : uint8_t { S = 4, C = 2, A = 1 };

// One row is one binding, not one command: rows may share an index to give a command a second key,
// as index 48 does with '0' and the keypad's 0. Row order matters, because lookups stop at the
// first match.
struct DefaultEntry {
    int32_t index;
    // Identifies the entry in the settings block, so it must be unique in the table, and renaming
    // it makes bindings saved under the old name be skipped.
    const char* name;
    // The label is the name through the catalogue (or this text through it);
    // entries without translation show their name as it is.
    bool translated;
    // Replaces the name as the text to translate, for rows whose names carry a number to stay
    // unique; null means the name itself is looked up.
    const char* labelText;
    int32_t key;
    uint8_t modifiers;
};

// clang-format off
const DefaultEntry kDefaults[] = {
    {1, "Open project", true, nullptr, 'O', C},
    {2, "Save project", true, nullptr, 'S', C},
    {3, "Save project as", true, nullptr, 'S', S | C},
    {4, "Open data file", true, nullptr, 'O', A | C},
    {5, "Append data file", true, nullptr, 'O', A | S | C},
    {6, "Open data file by name", true, nullptr, 'E', A | C},
    {7, "append data file by name", true, nullptr, 'E', A | S | C},
    {8, "Import camera path", true, nullptr, 0, 0},
    {9, "Import render parameter", true, nullptr, 0, 0},
    {10, "Export DF3 snap", true, nullptr, 0, 0},
    {11, "Export DF3 sequence", true, nullptr, 0, 0},
    {12, "Export image sequence for a snap", true, nullptr, 0, 0},
    {13, "Export isosurface", true, nullptr, 0, 0},
    {14, "Export isosurface sequence", true, nullptr, 0, 0},
    {15, "Save snapshot", true, nullptr, kF1 + 6, 0},
    {16, "Copy snapshot", true, nullptr, 'C', A | C},
    {17, "Save image sequence", true, nullptr, kF1 + 7, 0},
    {18, "Close active data", true, nullptr, 'W', C},
    {19, "Quit", true, nullptr, 'Q', C},
    {20, "Undo", true, nullptr, 'Z', C},
    {21, "Redo", true, nullptr, 'Y', C},
    {22, "Move Frame", true, nullptr, 'G', C},
    {23, "Auto rescale", true, nullptr, 0, 0},
    {24, "Reload data", true, nullptr, 0, 0},
    {25, "Scene config", true, nullptr, 'K', C},
    {26, "Preference", true, nullptr, 'P', A | C},
    {27, "Advanced filter setting", true, nullptr, 'F', C},
    {28, "Rendering preference", true, nullptr, 'R', C},
    {29, "Advanced PovRay setting", true, nullptr, 0, 0},
    {30, "1 panel", true, nullptr, '1', A},
    {31, "2 panels (vertical)", true, nullptr, '2', A},
    {32, "2 panels (horizontal)", true, nullptr, '3', A},
    {33, "4 panelsA", true, nullptr, '4', A},
    {34, "4 panelsB", true, nullptr, '5', A},
    {35, "Extra Panel", true, nullptr, '0', A},
    {36, "Preview property", true, nullptr, 'P', C},
    {37, "View and camera config", true, nullptr, 'U', C},
    {38, "Stereogram preference", true, nullptr, 'M', C},
    {39, "Texture", true, nullptr, 'T', C},
    {40, "Custom color", true, nullptr, 'J', C},
    {41, "Light preference", true, nullptr, 'L', C},
    {42, "Tree preference", true, nullptr, 'T', A | C},
    {43, "Hotspot preference", true, nullptr, 'H', C},
    {45, "Help", true, nullptr, kF1, 0},
    {44, "About", true, nullptr, kF1, C},
    {47, "Center Item", true, nullptr, '.', C},
    {46, "Center Origin", true, nullptr, '.', 0},
    {48, "Free 1", false, nullptr, '0', 0},
    {48, "Free 2", false, nullptr, kNumpad0, 0},
    {51, "Toggle Perspective 1", true, "Toggle Perspective", '5', 0},
    {51, "Toggle Perspective 2", true, "Toggle Perspective", kNumpad0 + 5, 0},
    {49, "+X to -X 1", false, nullptr, '1', 0},
    {49, "+X to -X 2", false, nullptr, kNumpad0 + 1, 0},
    {53, "-X to +X 1", false, nullptr, '1', C},
    {53, "-X to +X 2", false, nullptr, kNumpad0 + 1, C},
    {50, "+Y to -Y 1", false, nullptr, '3', 0},
    {50, "+Y to -Y 2", false, nullptr, kNumpad0 + 3, 0},
    {54, "-Y to +Y 1", false, nullptr, '3', C},
    {54, "-Y to +Y 2", false, nullptr, kNumpad0 + 3, C},
    {52, "-Z to +Z 1", false, nullptr, '7', 0},
    {52, "-Z to +Z 2", false, nullptr, kNumpad0 + 7, 0},
    {55, "+Z to -Z 1", false, nullptr, '7', C},
    {55, "+Z to -Z 2", false, nullptr, kNumpad0 + 7, C},
    {56, "Rotation mode", false, nullptr, 'R', 0},
    {57, "Scale mode", false, nullptr, 'S', 0},
    {58, "Translation mode", false, nullptr, 'T', 0},
    {59, "Drag X", false, nullptr, 'X', 0},
    {60, "Drag Y", false, nullptr, 'Y', 0},
    {61, "Drag Z", false, nullptr, 'Z', 0},
    {62, "Next key", true, nullptr, 'K', 0},
    {63, "Prev key", true, nullptr, 'J', 0},
    {64, "Set working area min", true, nullptr, 'B', 0},
    {65, "Set working area max", true, nullptr, 'N', 0},
    {67, "Timeline zoom out", true, nullptr, '-', 0},
    {66, "Timeline zoom in", true, nullptr, '\'', 0},
    {68, "Play", true, nullptr, kSpace, 0},
    {69, "Prev Frame", true, nullptr, kLeft, 0},
    {70, "Next Frame", true, nullptr, kRight, 0},
    {71, "Full Screen", true, nullptr, kEnter, A},
    {72, "Full Screen Off", true, nullptr, kEscape, 0},
};

// Each row is a command index and the window command id it posts. Indices 48 to 50 and 52 to 70
// have no row, since RunDirectAction carries them out; 51 looks like a view entry but works
// through its posted command.
const int32_t kDefaultPairs[][2] = {
    {1, 6000}, {2, 6002}, {3, 6003}, {4, 6001}, {5, 6004}, {6, 6005}, {7, 6006}, {8, 6008}, {9, 6009},
    {10, 6011}, {11, 6012}, {12, 6013}, {13, 6014}, {14, 6015}, {15, 6017}, {16, 6018}, {17, 6019},
    {18, 6021}, {19, 5006}, {20, 6026}, {21, 6027}, {22, 6028}, {23, 6029}, {24, 6030}, {26, 6032},
    {25, 6031}, {27, 6068}, {28, 6069}, {29, 6070}, {30, 6083}, {31, 6084}, {32, 6085}, {33, 6086},
    {34, 6087}, {35, 6088}, {36, 6090}, {37, 6091}, {38, 6092}, {39, 6093}, {40, 6094}, {41, 6095},
    {42, 6096}, {43, 6097}, {45, 6098}, {44, 5014}, {71, 6099}, {72, 6100}, {51, 6575}, {47, 6577},
    {46, 6576},
};
// clang-format on

struct NamedKey {
    int32_t code;
    const char* name;
};
// The order is part of the dialog's numbering: LEFT is choice 13 and ENTER choice 19. A key added
// here shifts the keypad choices, so kFirstNumpadChoice and kLastChoice must move with it.
const NamedKey kNamedKeys[] = {
    {kLeft, "LEFT"}, {kRight, "RIGHT"}, {kUp, "UP"}, {kDown, "DOWN"},
    {kSpace, "SPACE"}, {kEscape, "ESC"}, {kEnter, "ENTER"},
};

// The binding dialog's choice: F1..F12, the seven keys above, NUM0..NUM9.
constexpr int32_t kFirstNamedChoice = 13;
// Equals kFirstNamedChoice plus the length of kNamedKeys, 13 + 7. ChoiceToKey relies on this to
// stay inside that array.
constexpr int32_t kFirstNumpadChoice = 20;
constexpr int32_t kLastChoice = 29;

// The active view's modes of the view entries' command indices.
struct ViewModeAction {
    int32_t commandIndex;
    int mode;
};
// The modes don't follow the command indices: 53 lies between 49 and 50, and 55 comes before 52.
// Index 51 is left out because it is a posted command, not a mode.
constexpr ViewModeAction kViewModes[] = {{48, 0}, {49, 1}, {53, 2}, {50, 3}, {54, 4}, {55, 5}, {52, 6}};

// With Num Lock off the keypad's digit keys report the keypad's cursor keys
// (WXK_NUMPAD_HOME and after); the table knows them by their digits. Any other key is
// answered as it is.
int32_t KeypadDigitKey(int32_t keyCode)
{
    struct KeypadKey {
        int32_t code;
        int32_t digit;
    };
    static constexpr KeypadKey kKeypad[] = {
        {WXK_NUMPAD_INSERT, 0}, {WXK_NUMPAD_END, 1},   {WXK_NUMPAD_DOWN, 2}, {WXK_NUMPAD_PAGEDOWN, 3},
        {WXK_NUMPAD_LEFT, 4},   {WXK_NUMPAD_BEGIN, 5}, {WXK_NUMPAD_RIGHT, 6}, {WXK_NUMPAD_HOME, 7},
        {WXK_NUMPAD_UP, 8},     {WXK_NUMPAD_PAGEUP, 9}};
    // With Num Lock off, the keypad's 7 arrives as WXK_NUMPAD_HOME and becomes 324 + 7 = 331. A
    // result is never itself a code in this table, so callers that retry with it recurse once at
    // most.
    for (const KeypadKey& key : kKeypad)
        if (key.code == keyCode) return kNumpad0 + key.digit;
    return keyCode;
}

// Trimming both ends also drops the carriage return of a CRLF line, so names and markers compare
// equal whichever line ends the file uses.
wxString Trimmed(const std::string& bytes)
{
    wxString text = DecodeLenient(bytes);
    text.Trim(true).Trim(false);
    return text;
}

// Three 0/1 flags and a key code, nothing else; anything else is no binding.
bool ParseBinding(const std::string& line, ShortcutItem_cls& binding)
{
    std::istringstream fields(line);
    int flags[3] = {0, 0, 0};
    long key = 0;
    for (int& flag : flags)
        if (!(fields >> flag) || (flag != 0 && flag != 1)) return false;
    // The key is read as a long and checked against its range before it is narrowed to 32 bits
    // below.
    if (!(fields >> key) || key < 0 || key > 0xffff) return false;
    std::string rest;
    // Trailing blanks pass, as the extraction skips them, but a fifth field rejects the line. The
    // binding is filled in only after this last test, so a rejected line leaves it untouched.
    if (fields >> rest) return false;
    binding.shift = flags[0] != 0;
    binding.ctrl = flags[1] != 0;
    binding.alt = flags[2] != 0;
    binding.keyCode = static_cast<int32_t>(key);
    return true;
}

} // namespace

// Modifiers must match exactly, not merely include the wanted ones: Ctrl+Shift+S finds "Save
// project as" and not "Save project". An entry without a key has code 0 and would match a key of 0
// without modifiers, so callers that may hold 0 have to exclude it first.
int32_t ShortcutItem_cls::Match(int32_t key, bool shiftDown, bool ctrlDown, bool altDown) const
{
    if (key == keyCode && shiftDown == shift && ctrlDown == ctrl && altDown == alt) return commandIndex;
    return -1;
}

ShortcutManager_cls::ShortcutManager_cls(wxWindow* window) : mainWindow(window)
{
    LoadDefaults(0);
    // The pairs are added here and not in LoadDefaults, which can run again to reset the keys
    // without doubling them; a doubled pair would post its command twice for one key press.
    for (const auto& pair : kDefaultPairs) AddCommandPair(pair[0], pair[1]);
}

// Preset 0 rebuilds the whole table, preset 1 lays the template file over the present entries, and
// other values change nothing.
void ShortcutManager_cls::LoadDefaults(int32_t preset)
{
    if (preset == 1) ReadTemplate(kTemplatePath);
    if (preset != 0) return;
    // Clearing invalidates references into items and drops every edited binding. The labels are
    // translated while the table is refilled, so they follow the language active at this call.
    items.clear();
    for (const DefaultEntry& entry : kDefaults) {
        const wxString name = wxString::FromUTF8(entry.name);
        wxString label;
        if (entry.translated)
            label = wxGetTranslation(entry.labelText ? wxString::FromUTF8(entry.labelText) : name);
        AddItem(entry.index, name, label, entry.key, (entry.modifiers & S) != 0, (entry.modifiers & C) != 0,
                (entry.modifiers & A) != 0);
    }
}

void ShortcutManager_cls::AddItem(int32_t commandIndex, const wxString& name, const wxString& label,
                                  int32_t keyCode, bool shift, bool ctrl, bool alt)
{
    ShortcutItem_cls item;
    item.commandIndex = commandIndex;
    item.name = name;
    // An empty label falls back to the name, which is how the untranslated rows get their text.
    item.label = label.empty() ? name : label;
    item.keyCode = keyCode;
    item.shift = shift;
    item.ctrl = ctrl;
    item.alt = alt;
    items.push_back(item);
}

void ShortcutManager_cls::AddCommandPair(int32_t commandIndex, int32_t commandId)
{
    pairs.push_back({commandIndex, commandId});
}

// ---- the settings block

void ShortcutManager_cls::ReadTemplate(const wxString& path)
{
    // A folder or a named pipe (whose open would wait for a writer) is no template.
    std::string text;
    if (!platform::ReadRegularFile(path.utf8_string().c_str(), text)) {
        ShowMessageBox(mainWindow, wxT("Read Configure Fails\n") + path, wxT("Warning"));
        return;
    }
    // The stream is shared with ReadConfig: at the begin marker that method consumes lines up to
    // the end marker, and this loop goes on after them. Other lines are passed over.
    std::istringstream stream(text);
    std::string bytes;
    while (std::getline(stream, bytes)) ReadConfig(stream, Trimmed(bytes));
}

// Takes over the stream only if the given line is the begin marker; otherwise it returns without
// reading. Entries the block doesn't mention keep their present bindings, and a block cut short
// keeps what was read so far. Duplicate keys are not looked for here.
void ShortcutManager_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (wxString(line).Trim(true).Trim(false) != wxT("-ShortcutBegin")) return;
    std::string bytes;
    // A line read as a binding that was none, to be taken as a name instead.
    bool haveLine = false;
    wxString text;
    for (;;) {
        if (!haveLine) {
            if (!std::getline(stream, bytes)) return;
            text = Trimmed(bytes);
        }
        haveLine = false;
        if (text == wxT("-ShortcutEnd")) return;
        const int32_t position = FindByName(text);
        // An entry this table doesn't know is passed over in two steps: its name finds nothing,
        // and then its binding line, tried as a name, finds nothing either.
        if (position < 0) continue;
        if (!std::getline(stream, bytes)) return;
        StripTrailingCR(bytes);
        ShortcutItem_cls binding;
        // A failed line is tried again as a name or as the end marker. If "Undo" is followed
        // directly by "Redo" and "0 1 0 89", Undo keeps its key and Redo still gets Ctrl+Y, since
        // 89 is 'Y'.
        if (!ParseBinding(bytes, binding)) {
            text = Trimmed(bytes);
            haveLine = true;
            continue;
        }
        // Only the keys are copied over; the command index, name and label stay those of the
        // table.
        ShortcutItem_cls& item = items[static_cast<size_t>(position)];
        item.shift = binding.shift;
        item.ctrl = binding.ctrl;
        item.alt = binding.alt;
        item.keyCode = binding.keyCode;
    }
}

// Writes every entry in table order, also those without a key, in the form ReadConfig takes: "Save
// project as" is followed by "1 1 0 83" for shift, ctrl, alt and the code of 'S'. The untranslated
// name is used, so the block doesn't depend on the language.
wxString ShortcutManager_cls::WriteConfig() const
{
    wxString text = wxT("-ShortcutBegin\n");
    for (const ShortcutItem_cls& item : items) {
        text += item.name + wxT("\n");
        text += wxString::Format(wxT("%d %d %d %d\n"), item.shift ? 1 : 0, item.ctrl ? 1 : 0, item.alt ? 1 : 0,
                                 item.keyCode);
    }
    text += wxT("-ShortcutEnd\n");
    return text;
}

// Exact, case-sensitive comparison; gives the position in items, not the command index, and -1 for
// an unknown name.
int32_t ShortcutManager_cls::FindByName(const wxString& name) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// ---- keys

bool ShortcutManager_cls::OnKey(int32_t modifiers, int32_t keyCode)
{
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    // Looks for a binding before anything is run, because the answer says whether the key is
    // bound, while Dispatch answers whether the canvas needs a refresh.
    bool bound = false;
    for (const ShortcutItem_cls& item : items)
        if (item.Match(keyCode, shift, ctrl, alt) >= 0) bound = true;
    if (!bound) {
        const int32_t digitKey = KeypadDigitKey(keyCode);
        // The digit is tried only when the key as reported has no binding, so a binding made on
        // the keypad's cursor key itself goes first. False means the key isn't in the table under
        // either code.
        return digitKey != keyCode && OnKey(modifiers, digitKey);
    }
    if (Dispatch(keyCode, shift, ctrl, alt))
        if (auto* frame = dynamic_cast<FrameMain_cls*>(mainWindow)) frame->RefreshCanvas(-1, true);
    return true;
}

// Looks up the same binding as OnKey but runs nothing. The result is -1 for an unbound key, 0 for
// one bound to a command without a window command id, such as Play, and the id otherwise: Ctrl+O
// gives 6000.
int32_t ShortcutManager_cls::CommandOfKey(int32_t modifiers, int32_t keyCode) const
{
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    int32_t commandIndex = -1;
    for (const ShortcutItem_cls& item : items) {
        commandIndex = item.Match(keyCode, shift, ctrl, alt);
        if (commandIndex >= 0) break;
    }
    if (commandIndex < 0) {
        const int32_t digitKey = KeypadDigitKey(keyCode);
        return digitKey != keyCode ? CommandOfKey(modifiers, digitKey) : -1;
    }
    for (const CommandPair& pair : pairs)
        if (pair.commandIndex == commandIndex) return pair.commandId;
    return 0;
}

// The first matching entry decides, and indices 62 to 70 count as time line commands, including
// zoom and Play. A key bound to something else answers false at once, without trying its keypad
// digit.
bool ShortcutManager_cls::IsTimeLineKey(int32_t modifiers, int32_t keyCode) const
{
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    for (const ShortcutItem_cls& item : items)
        if (const int32_t commandIndex = item.Match(keyCode, shift, ctrl, alt); commandIndex >= 0)
            return commandIndex >= 62 && commandIndex <= 70;
    const int32_t digitKey = KeypadDigitKey(keyCode);
    return digitKey != keyCode && IsTimeLineKey(modifiers, digitKey);
}

bool ShortcutManager_cls::Dispatch(int32_t keyCode, bool shift, bool ctrl, bool alt)
{
    int32_t commandIndex = -1;
    for (const ShortcutItem_cls& item : items) {
        commandIndex = item.Match(keyCode, shift, ctrl, alt);
        if (commandIndex >= 0) break;
    }
    if (commandIndex < 0) return false;
    // Undo and Redo are posted once: each posting undoes one step.
    for (const CommandPair& pair : pairs)
        if (pair.commandIndex == commandIndex) WidgetCommon_cls::PostCommandEvent(mainWindow, pair.commandId);
    // Runs for posted commands too; an index with a pair falls through to a branch that does
    // nothing, so it isn't carried out twice.
    return RunDirectAction(commandIndex);
}

// Carries out the commands that need no window command of their own. True asks OnKey to refresh
// the canvas, which only some of the view actions do; false doesn't mean the command failed.
bool ShortcutManager_cls::RunDirectAction(int32_t commandIndex)
{
    if (commandIndex >= 48 && commandIndex <= 61) return RunViewAction(commandIndex);
    if (commandIndex == 68) {
        WidgetCommon_cls::PostCommandEvent(mainWindow, kPlayCommand);
        return false;
    }
    // Play is handled above this test, so it is posted even while no scene time is set.
    if (!sceneTime) return false;
    // The frame and work-area keys wait while a run steps the frames; the
    // zoom keys only change what the time line shows.
    const bool movesFrame = commandIndex >= 62 && commandIndex <= 70 && commandIndex != 66 && commandIndex != 67;
    // Asked only for keys that would move the frame or the work area, so zooming goes on during a
    // run.
    if (movesFrame && sceneTime->RefuseUserMove()) return false;
    switch (commandIndex) {
    case 62: sceneTime->NextKey(); break;
    case 63: sceneTime->PrevKey(); break;
    case 64: sceneTime->SetWorkAreaMin(); break;
    case 65: sceneTime->SetWorkAreaMax(); break;
    case 66: sceneTime->ZoomIn(); break;
    case 67: sceneTime->ZoomOut(); break;
    case 69: sceneTime->SetFrame(-1, true); break;
    case 70: sceneTime->SetFrame(1, true); break;
    default: break;
    }
    return false;
}

// Needs the main window to be a FrameMain_cls and its active view a MainGLCanvas_cls; otherwise
// the key does nothing, though OnKey still reports it as bound.
bool ShortcutManager_cls::RunViewAction(int32_t commandIndex)
{
    auto* frame = dynamic_cast<FrameMain_cls*>(mainWindow);
    auto* view = frame ? dynamic_cast<MainGLCanvas_cls*>(frame->GetViews().GetActiveView()) : nullptr;
    if (!view) return false;
    for (const ViewModeAction& action : kViewModes) {
        if (action.commandIndex != commandIndex) continue;
        view->SetViewMode(action.mode, false);
        // The mode was set from the keyboard, so the panel's own choice has to be told; a view may
        // have no panel.
        if (GLCanvasCtrl_cls* panel = view->GetPanel()) panel->UpdateViewChoice();
        return false;
    }
    switch (commandIndex) {
    case 56: view->SetGizmoRotate(); return true;
    case 57: view->SetGizmoScale(); return true;
    case 58: view->SetGizmoTranslate(); return true;
    case 59:
    case 60:
    // Indices 59, 60 and 61 become axes 0, 1 and 2 for X, Y and Z, so these three must stay
    // consecutive.
    case 61: ToggleGizmoAxis(commandIndex - 59); return true;
    default: return false;
    }
}

// Empty for a key without a name, including 0; callers take that as the sign to show the character
// instead.
wxString ShortcutManager_cls::GetKeyName(int32_t keyCode)
{
    if (keyCode >= kF1 && keyCode < kF1 + 12) return wxString::Format(wxT("F%d"), keyCode - kF1 + 1);
    if (keyCode >= kNumpad0 && keyCode < kNumpad0 + 10) return wxString::Format(wxT("NUM%d"), keyCode - kNumpad0);
    for (const NamedKey& key : kNamedKeys)
        if (key.code == keyCode) return wxString::FromUTF8(key.name);
    return wxString();
}

// Inverse of ChoiceToKey for keys with names: F1 gives 1, LEFT 13 and NUM5 329 - 324 + 20 = 25.
// Zero covers both a plain character and no key, which the dialog tells apart by its text field.
int32_t ShortcutManager_cls::KeyToChoice(int32_t keyCode)
{
    if (keyCode >= kF1 && keyCode < kF1 + 12) return keyCode - kF1 + 1;
    if (keyCode >= kNumpad0 && keyCode < kNumpad0 + 10) return keyCode - kNumpad0 + kFirstNumpadChoice;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kNamedKeys)); ++i)
        if (kNamedKeys[i].code == keyCode) return kFirstNamedChoice + i;
    return 0;
}

// Choice 0 and numbers out of range give 0, no key. The tests run upwards, so each branch needs
// only its upper bound: 25 passes the first three and gives 324 + 25 - 20 = 329.
int32_t ShortcutManager_cls::ChoiceToKey(int32_t choice)
{
    if (choice < 1 || choice > kLastChoice) return 0;
    if (choice < kFirstNamedChoice) return kF1 + choice - 1;
    if (choice < kFirstNumpadChoice) return kNamedKeys[choice - kFirstNamedChoice].code;
    return kNumpad0 + choice - kFirstNumpadChoice;
}

// Builds texts such as "Alt-Shift-Ctrl-O", which wxWidgets parses as an accelerator when they
// follow a tab in a menu label, so the separators and modifier names are not free to change. A
// position outside the table throws from at().
wxString ShortcutManager_cls::GetShortcutText(int32_t position) const
{
    const ShortcutItem_cls& item = items.at(static_cast<size_t>(position));
    wxString text;
    if (item.alt) text += wxT("Alt-");
    if (item.shift) text += wxT("Shift-");
    if (item.ctrl) text += wxT("Ctrl-");
    const wxString name = GetKeyName(item.keyCode);
    text += name.empty() ? wxString(static_cast<wxChar>(item.keyCode & 0xff)) : name;
    return text;
}

// ---- menus

int32_t ShortcutManager_cls::FindCommandIndex(int32_t commandId) const
{
    for (const CommandPair& pair : pairs)
        if (pair.commandId == commandId) return pair.commandIndex;
    return -1;
}

// For a command with two keys only the first entry is shown: index 51 gives "Toggle Perspective",
// a tab and "5", and the keypad binding doesn't appear in the menu. An entry without a key gets
// its bare label, and an index with no entry an empty string.
wxString ShortcutManager_cls::GetCommandLabel(int32_t commandIndex, bool withShortcut) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        const ShortcutItem_cls& item = items[i];
        if (item.commandIndex != commandIndex) continue;
        if (!withShortcut || item.keyCode == 0) return item.label;
        return item.label + wxT("\t") + GetShortcutText(static_cast<int32_t>(i));
    }
    return wxString();
}

// Goes from command id to index through pairs and from index to label through items. An id without
// a pair gives "!!", which also keeps RenewMenuTree from relabelling items this table doesn't
// know.
wxString ShortcutManager_cls::GetMenuText(int32_t commandId) const
{
    const int32_t index = FindCommandIndex(commandId);
    return index < 0 ? wxString(wxT("!!")) : GetCommandLabel(index, true);
}

wxString ShortcutManager_cls::GetMenuHelp(int32_t commandId) const
{
    const int32_t index = FindCommandIndex(commandId);
    return index < 0 ? wxString(wxT("!!")) : GetCommandLabel(index, false);
}

namespace {

// A menu's key texts live in a GTK key group of its own, which acts on a
// window while it is attached to it.
void SetMenuTreeKeys(wxMenu* menu, GtkWidget* window, bool attached)
{
#ifdef __WXGTK__
    if (menu->m_accel) {
        if (attached)
            platform::gtk::AddKeyGroup(window, menu->m_accel);
        else
            platform::gtk::RemoveKeyGroup(window, menu->m_accel);
    }
#endif
    // Every submenu is a wxMenu with a key group of its own, so attaching only the top menu would
    // miss the nested ones.
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu()) SetMenuTreeKeys(sub, window, attached);
}

} // namespace

void ShortcutManager_cls::SetMenuAccelerators(wxMenuBar* bar, bool attached)
{
    wxFrame* frame = bar ? bar->GetFrame() : nullptr;
    // A bar not yet on a frame, or a frame without its GTK widget, has no window to attach the
    // groups to, so the call does nothing.
    if (!frame || !frame->GetHandle()) return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) SetMenuTreeKeys(bar->GetMenu(i), frame->GetHandle(), attached);
}

namespace {

void RenewMenuTree(const ShortcutManager_cls& shortcuts, wxMenu* menu)
{
    if (!menu) return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            RenewMenuTree(shortcuts, item->GetSubMenu());
            continue;
        }
        // Separators carry no command, so there is no label to look up.
        if (item->IsSeparator()) continue;
        const wxString text = shortcuts.GetMenuText(item->GetId());
        const wxString label = item->GetItemLabel();
        // Only the key after the tab changes: items with a text of their own
        // (the time-remap switch, the view lists) keep it.
        if (text == label || text.BeforeFirst(wxT('\t')) != label.BeforeFirst(wxT('\t'))) continue;
        item->SetItemLabel(text);
    }
}

} // namespace

void ShortcutManager_cls::RenewMenuLabels(wxMenuBar* bar) const
{
    if (!bar) return;
    // A label's key text becomes a GTK accelerator of its menu; the groups
    // are put back on the window while the labels change and taken off again,
    // so the table stays the only key path.
    SetMenuAccelerators(bar, true);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) RenewMenuTree(*this, bar->GetMenu(i));
    SetMenuAccelerators(bar, false);
}

// The item isn't appended here; the caller has to hand it to a menu, which then owns it. An empty
// help text is replaced by the command's label without its key.
wxMenuItem* ShortcutManager_cls::CreateMenuItem(wxMenu* menu, int32_t commandId, const wxString& help,
                                                bool checkable)
{
    return new wxMenuItem(menu, commandId, GetMenuText(commandId), help.empty() ? GetMenuHelp(commandId) : help,
                          checkable ? wxITEM_CHECK : wxITEM_NORMAL);
}

void ShortcutManager_cls::AppendMenuItem(wxMenu* menu, int32_t commandId, const wxString& artId,
                                         const wxString& help)
{
    wxMenuItem* item = CreateMenuItem(menu, commandId, help, false);
    if (!artId.empty()) {
        // Started away from its run-time files, the program shows the item
        // without a picture rather than an error box.
        wxLogNull quiet;
        const wxBitmap bitmap = wxArtProvider::GetBitmap(artId, wxART_OTHER);
        if (bitmap.IsOk()) item->SetBitmap(bitmap);
    }
    menu->Append(item);
}

// ---- editing

namespace {

// A key's name, else its character; nothing for no key.
wxString KeyText(int32_t keyCode)
{
    if (keyCode == 0) return wxString();
    const wxString name = ShortcutManager_cls::GetKeyName(keyCode);
    return name.empty() ? wxString(static_cast<wxChar>(keyCode & 0xff)) : name;
}

} // namespace

// The order of the texts is the column order set up in SetupList. Unset modifiers are given as a
// blank, and a missing key as an empty text.
wxArrayString ShortcutManager_cls::GetRowTexts(int32_t position) const
{
    const ShortcutItem_cls& item = items.at(static_cast<size_t>(position));
    wxArrayString texts;
    texts.Add(item.shift ? wxT("shift") : wxT(" "));
    texts.Add(item.ctrl ? wxT("ctrl") : wxT(" "));
    texts.Add(item.alt ? wxT("alt") : wxT(" "));
    texts.Add(KeyText(item.keyCode));
    texts.Add(item.label);
    return texts;
}

// Expects a list without columns or rows, as nothing is cleared here. Rows are added in table
// order, so a row number is also a position in items; UpdateListRows and ShowBindingDialog count
// on that.
void ShortcutManager_cls::SetupList(wxListCtrlEX* list)
{
    list->SetFont(GetGlobalFont(0));
    const int32_t widths[4] = {GetTextWidth(0, wxT("shift")) + 12, GetTextWidth(0, wxT("ctrl")) + 12,
                               GetTextWidth(0, wxT("alt")) + 12, GetTextWidth(0, wxT("RIGHT")) + 12};
    list->InsertColumn(0, wxString(), wxLIST_FORMAT_CENTRE, widths[0]);
    list->InsertColumn(1, wxString(), wxLIST_FORMAT_CENTRE, widths[1]);
    list->InsertColumn(2, wxString(), wxLIST_FORMAT_CENTRE, widths[2]);
    list->InsertColumn(3, wxString(), wxLIST_FORMAT_LEFT, widths[3]);
    // The last column takes what the other four leave of 355: if they add up to 155, it gets 200.
    list->InsertColumn(4, wxT("function"), wxLIST_FORMAT_LEFT,
                       355 - widths[0] - widths[1] - widths[2] - widths[3]);
    for (size_t i = 0; i < items.size(); ++i)
        list->InsertRow(list->GetItemCount(), GetRowTexts(static_cast<int32_t>(i)));
}

// Row -1 renews all rows and a valid row only itself; other values do nothing. The loop also stops
// at the list's own count, for a list with fewer rows than the table.
void ShortcutManager_cls::UpdateListRows(wxListCtrlEX* list, int32_t row)
{
    const int32_t count = static_cast<int32_t>(items.size());
    if (row >= count || row < -1) return;
    const int32_t first = row < 0 ? 0 : row;
    const int32_t last = row < 0 ? count - 1 : row;
    for (int32_t i = first; i <= last && i < list->GetItemCount(); ++i) list->SetRow(i, GetRowTexts(i));
}

// Edits one entry and returns true once a new binding is stored. Cancelling, leaving everything as
// it was, or refusing to overwrite another entry returns false and leaves the table unchanged.
bool ShortcutManager_cls::ShowBindingDialog(int32_t position, wxWindow* parent)
{
    if (position < 0 || position >= static_cast<int32_t>(items.size())) return false;
    // This reference is used until the end, across modal dialogs, so nothing may add to or clear
    // items while they are open.
    ShortcutItem_cls& item = items[static_cast<size_t>(position)];

    wxString choices[kChoiceCount];
    choices[0] = wxT("Basic Key");
    for (int32_t i = 1; i < kChoiceCount; ++i) choices[i] = GetKeyName(ChoiceToKey(i));
    int32_t choice = KeyToChoice(item.keyCode);
    // A key with a name is shown by the choice and leaves the text empty; any other shows as its
    // character under "Basic Key".
    wxString text = choice == 0 ? KeyText(item.keyCode) : wxString();
    bool shift = item.shift;
    bool ctrl = item.ctrl;
    bool alt = item.alt;
    // These sizes match the items added after each AddGroup: the choice and the text, then the
    // three modifiers.
    int32_t keyRowSize = 2;
    int32_t modifierRowSize = 3;

    MultiNumericalInputs_cls* dialog = nullptr;
    CreateInputsDialog(&dialog, parent, item.label, 3);
    dialog->SetPosition(dialogPosition);
    dialog->SetFont(GetGlobalFont(0));
    dialog->AddGroup(&keyRowSize, wxString());
    dialog->AddChoiceItem(&choice, kChoiceCount, choices, wxString());
    dialog->AddItem(NumericalInputItem_cls::kString, &text, wxString());
    dialog->AddGroup(&modifierRowSize, wxString());
    dialog->AddItem(NumericalInputItem_cls::kBool, &shift, wxT("Shift"));
    dialog->AddItem(NumericalInputItem_cls::kBool, &ctrl, wxT("Ctrl"));
    dialog->AddItem(NumericalInputItem_cls::kBool, &alt, wxT("Alt"));
    const int result = dialog->ShowInputs(true, true, true);
    // Deleted now: its destructor clears `dialog`, a local.
    delete dialog;
    if (result != wxID_OK) return false;

    int32_t key = ChoiceToKey(choice);
    // Under "Basic Key" the first character counts, in upper case because key-down codes for
    // letters are upper case: "o" becomes 79. An empty text gives 0 and so removes the binding.
    // With a named key chosen, the text is ignored.
    if (choice == 0) {
        const wxString upper = text.Upper();
        key = upper.empty() ? 0 : static_cast<int32_t>(upper[0].GetValue());
    }
    if (key == item.keyCode && shift == item.shift && ctrl == item.ctrl && alt == item.alt) return false;
    // A binding without a key has no modifiers.
    if (key == 0) shift = ctrl = alt = false;

    // Reset only after an accepted change, so the value belongs to the last call that came this
    // far; a cancelled dialog leaves an older one standing.
    lastClearedRow = -1;
    // The test for key 0 keeps a removed binding from matching all the other entries without a
    // key.
    for (size_t i = 0; i < items.size() && key != 0; ++i) {
        ShortcutItem_cls& other = items[i];
        if (other.Match(key, shift, ctrl, alt) < 0) continue;
        if (static_cast<int32_t>(i) == position) break;
        const wxString question = GetShortcutText(static_cast<int32_t>(i)) + wxT("\n") +
                                  wxGetTranslation(wxT("is already used in")) + wxT("\n") + other.label + wxT("\n") +
                                  wxGetTranslation(wxT("Overwrite it ?")) + wxT("\n");
        // Asked before anything is changed, so a refusal leaves both entries as they were. Giving
        // Quit Ctrl+S meets "Save project" at position 1; on yes that entry loses its key and
        // lastClearedRow becomes 1, a second row for the list to renew.
        if (!AskYesNo(parent, wxGetTranslation(wxT("Conflict")), question)) return false;
        other.keyCode = 0;
        other.shift = other.ctrl = other.alt = false;
        lastClearedRow = static_cast<int32_t>(i);
        break;
    }
    item.keyCode = key;
    item.shift = shift;
    item.ctrl = ctrl;
    item.alt = alt;
    return true;
}
