#pragma once
// The clipping entry (kind 3): a key-framed box that cuts away part of
// whatever it targets.
//
// It never touches voxels. Its whole effect is the clip range that the
// drawing, the scene export and the tracking entries ask the list for: every
// asker starts from the unit box of the data and lets each clipping entry
// whose target applies (its choice shows the asked target, or "All") narrow
// it, the box of each entry being relative to what the entries before it
// left. The box is the parameter "ClippingBox" of six components: the low
// corner (minX, minY, minZ) and the high corner (maxX, maxY, maxZ) as
// fractions 0..1; it lives in the slot's ClippingBox table and starts with
// one key holding the whole unit box. The time line shows it as a row
// labelled with the entry's FilterName; the 3D manipulator edits it and keeps
// every component within 0..1.
//
// The target is stored in "ClippingTargetStr=" in untranslated words and
// shown translated in the row's choice. The row's choice is what counts
// while the row stands; the stored text is brought up to date before the
// entry is written as text and before the user deletes it, and selected again
// after a project was read.
//
// "Follow Tracking" (ClippingFollowTracking) is shared by all clipping
// entries of all slots and edited in the entry's advanced dialog. No file
// holds it: every run starts with it on. When on, clip boxes move with the
// data as the fix-position tracking shifts it; when off, they stay put in
// the scene.
// GUI thread only.
#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTargetGUI.h"

class ComFilterParamBase_cls;
class MultiNumericalInputs_cls;

class FilterClippingData_cls : public FilterWithParameterData_cls {
public:
    // With use-defaults, reserves a fresh box in the slot's table; without,
    // an assignment from other settings follows and shares theirs.
    FilterClippingData_cls(FilterParamList_cls* owner, bool useDefaults);
    FilterClippingData_cls& operator=(const FilterClippingData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    ConfItemSTR_cls target;
};

class FilterClipping_cls : public FilterWithParameter_cls {
public:
    // Settings given: the entry shares their box; none: a fresh box.
    FilterClipping_cls(FilterParamList_cls* owner, const FilterClippingData_cls* given);

    void ShowAdvancedSetting(wxWindow* parent) override;
    // "Advanced Setting": a changed "Follow Tracking" is one undo step on
    // OK and is put back on Cancel.
    void OpenSettings() override;
    SharedDialogValues TakeSharedDialogValues() override;
    // The row, then the box's row on the time line.
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // "Clipping::", the validity, and for a valid entry the six values of
    // the current box, then "::".
    wxString GetSignature() override;
    wxString ToText() override;
    void StoreTargetName() override { StoreTargetChoice(); }
    void RestoreTargetName() override { RestoreTargetChoice(); }
    wxString GetStoredTarget() override { return ClippingData().target.GetValue(); }

    // The choice's text, in untranslated words, into "ClippingTargetStr=".
    // A choice that shows nothing keeps the stored target.
    void StoreTargetChoice();
    // Selects the stored target in the choice, translated.
    void RestoreTargetChoice();

    FilterClippingData_cls& ClippingData() { return static_cast<FilterClippingData_cls&>(*settings); }
    FilterWithTargetGUI_cls* GetTargetRow();
    static void ReserveStatic(int32_t slot);

private:
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
};

// The row: after the header, the "Clip target" choice.
class FilterClippingGUI_cls : public FilterWithTargetGUI_cls {
public:
    explicit FilterClippingGUI_cls(FilterClipping_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }

private:
    FilterClipping_cls* clipping;
};

// "ClippingFollowTracking=", on at every start.
extern ConfItemBOOL_cls ClippingFollowTracking;
