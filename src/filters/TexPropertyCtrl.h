#pragma once
// The one controller of the "Texture Property Configure" dialog.
//
// The core object creates it at start-up, and it creates its dialog at once,
// hidden, under the main window. It is attached to one material at a time: by
// a textured row of the filter panel, by the main window for the volume box
// ("VolumeBox"), and detached ("No Item is Linked") by every owner before its
// material dies. The controller never owns the material.
//
// The dialog edits the working copy (`values`); every edit writes the whole
// copy into the material at once (Apply), so the two stay equal between
// attaches. An edit that changes the material is one step of the undo
// history; an edit that changes nothing pushes nothing (a slider drag is one
// step through the slider's own block). The alpha is
// written only when the dialog's alpha itself was edited: into the owner
// entry's key-framed parameter at the current time (its own key step, joined
// to the edit's step when both change) or into the linked double.
//
// When the history puts an attached material back, the working copy is
// reloaded from it, so the next edit does not undo the undo.
//
// Detached, Apply and UpdateGUI do nothing; the last working copy and title
// stay and the panels are disabled. GUI thread only.
#include <cstdint>

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "filters/TexPropertyValues.h"
#include "widgets/DialogControl.h"
#include "widgets/WidgetCommon.h"

class FilterWithTextureData_cls;
class TexPropertyGUI_cls;

class TexPropertyCtrl_cls : public DialogControl_cls, public WidgetCommon_cls {
public:
    // Commands posted to the main window.
    static constexpr int kCustomColorCommand = 6094;
    static constexpr int kFullRefreshCommand = 6103;
    static constexpr int kAppliedCommand = 6105;
    static constexpr int kColourMapsChangedCommand = 6112;

    explicit TexPropertyCtrl_cls(wxWindow* parent);
    ~TexPropertyCtrl_cls() override;

    void CreateGUI(wxWindow* parent) override;
    // Only with a dialog and an attached material: every control from the working copy.
    void UpdateGUI(bool force) override;

    // Attaches (material) or detaches (null); attaching loads the whole working copy.
    void SetTarget(FilterWithTextureData_cls* material, const wxString& name, wxWindow* window);
    // The dialog's colour choice follows the number of custom maps.
    void RefreshColorChoice();
    // Repaints the colour bar.
    void RefreshGUI();
    // The working copy's alpha from the material at the current time.
    void UpdateAlpha();
    // Whether the dialog shows the working copy's alpha (detached: nothing to show).
    bool ShowsCurrentAlpha() const { return !dialog || !target || shownAlpha == values.alpha; }
    void SyncColorCurve();
    // A picture POV-Ray cannot read (a CMYK JPEG, a float TIFF, no picture
    // at all, a file that is not there) is refused with a message, and the
    // field shows the material's picture again.
    void Apply();
    // The shared colour dialog at (x, y) on the mono colour; OK applies the choice.
    void EditMonoColor(int x, int y);
    // A colour dialog of its own on the fade colour; OK applies the choice.
    void EditFadeColor();

    FilterWithTextureData_cls* GetTarget() const { return target; }
    const wxString& GetTargetName() const { return targetName; }
    TexPropertyGUI_cls* GetDialog() const { return dialog; }
    // The dialog tells that it is being destroyed.
    void ForgetDialog(TexPropertyGUI_cls* gone);
    // After a history step: reloads the alpha, which may have been put back
    // after the material's other values.
    void ReloadAlpha();

    TexPropertyValues values;

private:
    void OnMaterialRestored(FilterWithTextureData_cls& material);
    void RefreshOwnerRow();
    // Writes the working copy as one undo step, nothing when nothing changed.
    void StoreAsEdit(FilterWithTextureData_cls& material, bool alphaEdited);

    // False, after putting the material's path back and telling the user,
    // when the working copy names a picture POV-Ray cannot read.
    bool TakeImagePath();
    TexPropertyGUI_cls* dialog = nullptr;
    wxWeakRef<wxWindow> targetWindow;
    FilterWithTextureData_cls* target = nullptr;
    wxString targetName;
    // The alpha as last loaded or applied: an edit of the dialog's alpha differs from it.
    float appliedAlpha = 1.0f;
    // The alpha the dialog's controls were last refreshed with.
    float shownAlpha = -1.0f;
    bool applying = false;
};
