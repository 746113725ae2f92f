#pragma once
// The "Preference" dialog: five notebook pages over the preferences and the
// settings that belong to no document.
//
//   Mouse        a template (0 "Defalut", 1 "Blender Like"), per action its
//                button and Shift/Ctrl/Alt boxes, the modifier that turns a
//                left press into a middle one, the two inversion switches
//   Shortcut     a template and the list of the 80 key bindings; activating
//                a row opens the binding editor of the shortcut table
//   Time Line    "Show Numerical Values" and what appending data does to keys
//   Memory       the three memory limits and, read-only, what is in use
//   Performance  threads, SSE, vertex arrays, JPEG quality, compression
//
// Every control is bound to its variable, so a change acts at once and
// closing the dialog only hides it. The box of each mouse row that belongs to
// the emulation modifier is tinted: that modifier is cleared before the
// matchers run, so the box is ignored (or never matches, for Zoom and Menu).
//
// A binding change renews the menu labels, so the key a menu shows is the key
// that runs it. Texture compression needs OpenGL 2 or later: with OpenGL 1
// the choice is greyed with its one entry "Not compress".
//
// The preferences create the dialog through the factory InstallPreferenceDialog
// puts in place; nothing of the preferences includes this header.
// GUI thread only.
#include <cstdint>
#include <deque>
#include <vector>

#include <wx/string.h>

#include "app/PreferenceDialog.h"

class MultiNumericalInputsPanel_cls;
class Preference_cls;
class wxListCtrlEX;
class wxListEvent;
class wxNotebook;

class PreferenceGUI_cls : public PreferenceDialog_cls {
public:
    static constexpr int kNotebookId = 9000;
    // The tint of the box the emulation modifier makes meaningless.
    static const wxColour& EmulationTint();

    // glMajor: the OpenGL major version the main window found.
    PreferenceGUI_cls(Preference_cls& preferences, wxWindow* parent, const wxRect& rect, int glMajor);
    ~PreferenceGUI_cls() override;

    void UpdateInputs(int32_t force) override;
    void HighlightEmulationModifier() override;

    wxNotebook* GetNotebook() const { return notebook; }
    wxListCtrlEX* GetShortcutList() const { return shortcutList; }
    MultiNumericalInputsPanel_cls* GetMousePage() const { return mousePage; }
    MultiNumericalInputsPanel_cls* GetPerformancePage() const { return performancePage; }
    MultiNumericalInputsPanel_cls* GetTimeLinePage() const { return timeLinePage; }
    MultiNumericalInputsPanel_cls* GetMemoryPage() const { return memoryPage; }
    MultiNumericalInputsPanel_cls* GetShortcutTemplateRow() const { return shortcutTemplateRow; }

    // Item of the mouse page: the button choice of action k and its
    // modifier box i (0 Shift, 1 Ctrl, 2 Alt).
    static int32_t ButtonItem(int32_t action) { return 2 + 5 * action; }
    static int32_t ModifierItem(int32_t action, int32_t modifier) { return 3 + 5 * action + modifier; }
    static constexpr int32_t kEmulationItem = 36;
    // Items of the performance page: the JPEG quality's slider and spin.
    static constexpr int32_t kJpegSliderItem = 9;
    static constexpr int32_t kJpegSpinItem = 10;

    void OnClose(wxCommandEvent& event);
    void OnShortcutActivated(wxListEvent& event);

private:
    void BuildMousePage();
    void BuildShortcutPage();
    void BuildTimeLinePage();
    void BuildMemoryPage();
    void BuildPerformancePage(int glMajor);
    // After a binding or template change: the main window's menus and its
    // time-remap check follow the table.
    void AfterBindingsChanged();
    // The figures the read-only fields and the JPEG controls show.
    void ReadShownFigures();
    // A quality chosen on the page, for the snapshot writers and both controls.
    void StoreJpegQuality(int value);
    // Keeps the texts of a choice for as long as its control exists.
    const wxString* Choices(std::vector<wxString> texts);

    Preference_cls& preferences;
    wxNotebook* notebook = nullptr;
    wxListCtrlEX* shortcutList = nullptr;
    MultiNumericalInputsPanel_cls* mousePage = nullptr;
    MultiNumericalInputsPanel_cls* performancePage = nullptr;
    MultiNumericalInputsPanel_cls* timeLinePage = nullptr;
    MultiNumericalInputsPanel_cls* memoryPage = nullptr;
    MultiNumericalInputsPanel_cls* shortcutTemplateRow = nullptr;
    int32_t mousePreset = 0;
    int32_t shortcutTemplate = 0;
    // Copies the controls bind: the totals are 64-bit, the JPEG quality an atomic.
    int32_t textureInUseMB = 0;
    int32_t xyInUseMB = 0;
    int32_t xyzInUseMB = 0;
    int32_t jpegQuality = 80;
    std::deque<std::vector<wxString>> choiceTexts;

    wxDECLARE_EVENT_TABLE();
};

// Lets the preferences build this dialog (on the main window's OpenGL version).
void InstallPreferenceDialog();
