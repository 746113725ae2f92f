#pragma once
// What the eight render-settings pages share: the panel that shows a page
// and the list of the page's settings items.
//
// A page is a plain record owned by the render-settings controller. Its
// settings live in the item list (created with use-defaults on, so a
// registration gives every item its default); its panel is built by the
// render settings dialog into one of the dialog's notebooks and stays null
// until then, so every operation here is safe without a dialog.
//
// The pages reach the dialog through one global link: the dialog sets it
// when it is built and clears it when it goes. Without a dialog a page that
// changed which rows it shows lays out only itself and its parent window.
#include <cstdint>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "povray/PovValueBounds.h"

class MultiNumericalInputsPanel_cls;
class wxWindow;

// The render settings dialog as the pages and the render-settings
// controller see it. The dialog implements it and installs itself with
// SetPovPagesDialog; until then every dialog step is skipped. The defaults
// do nothing and answer that all is well.
class PovPagesDialogLink_cls {
public:
    virtual ~PovPagesDialogLink_cls() = default;
    // Sizes both notebooks to their tallest page.
    virtual void FitNotebooks() {}
    // The dialog window; null when there is none.
    virtual wxWindow* GetWindow() { return nullptr; }

    // ---- what the controller asks of its dialog
    // Colours the path indicators; false when the working directory is
    // missing, or, when the executable is needed, the executable.
    virtual bool CheckPaths(bool needExecutable) { return true; }
    // The POV-Ray path and working directory items into their fields.
    virtual void UpdatePathControls() {}
    // Every value the dialog shows back into the settings (the volume
    // page's controls, the four paths, the snapshot counter), then the
    // paths checked and shown again.
    virtual void TransferFromControls() {}
    // The snapshot counter's spin control.
    virtual void SetCounter(int32_t value) {}
    // The labels of the animation export and render buttons (a running
    // animation turns them into stop buttons).
    virtual void SetAnimButtonLabels(const wxString& exportLabel, const wxString& renderLabel) {}
    // A button that stops a running export or render shows white on red;
    // otherwise it has its own colours.
    virtual void SetAnimButtonColours(bool exportStops, bool renderStops) {}
    // Hides the dialog as its "Close" button (5101) does.
    virtual void Close() {}
};

// The dialog the pages use; null while no render settings dialog exists.
PovPagesDialogLink_cls* GetPovPagesDialog();
void SetPovPagesDialog(PovPagesDialogLink_cls* dialog);

class PovSettingsPage_cls {
public:
    PovSettingsPage_cls() = default;
    // The panel can outlive the page (a dialog's windows go at the next idle
    // event): it must not clear the page's pointer then.
    ~PovSettingsPage_cls();
    PovSettingsPage_cls(const PovSettingsPage_cls&) = delete;
    PovSettingsPage_cls& operator=(const PovSettingsPage_cls&) = delete;

    // Appends the printed lines of the page's items.
    void WriteConfig(wxString& text);
    // Offers one line to the page's items; true when one took it. A value
    // taken is held to its bound.
    bool ReadConfig(const wxString& line);

    // Refreshes every control of the panel from its variable.
    void UpdateControls();
    // A visibility routine runs between these two: the panel does not
    // repaint while rows come and go, and is laid out once at the end.
    void BeginUpdate();
    void EndUpdate();
    // After the page changed which rows it shows: the dialog's notebooks
    // are sized to their tallest page and the dialog fits its sizer again.
    void Relayout();

    // The larger of the given width and the panel's width.
    int32_t GetWidth(int32_t width) const;
    void SetWidth(int32_t width);

    MultiNumericalInputsPanel_cls* panel = nullptr;
    ConfItemList_cls items;
    // What POV-Ray accepts for the page's numeric items.
    PovValueBounds_cls bounds;
};

// The first step of every page's constructor: an empty item list whose
// registrations give each item its default.
void InitPovPageItems(PovSettingsPage_cls& page);
