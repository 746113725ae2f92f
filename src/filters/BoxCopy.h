#pragma once
// The box-copy entry (kind 2, "Box Copy") of a filter list.
//
// It has no voxel pass: the rest of the program reads its settings to show
// and export the data box together with mirror images and copies of it.
// Per axis x, y, z: "CopyMirriring=" adds a twin of every box reflected at
// the scene origin; "CopyCopying=" adds, after all mirroring, copies of
// every box displaced by n box widths for n from "CopyFrom=" to "CopyTo="
// (0 left out; From above To gives none). The DF3 export doubles the
// written size on every mirrored axis (the frame in the upper half, its
// mirror image in the lower) and "Auto rescale" makes room for the mirrored
// half; copying plays no part in either.
//
// One box copy is in force for the whole program: the first box-copy entry
// over the four slots (FindBoxCopyInForce), and only while it is on. A
// second entry is never read; a first one switched off switches copying off.
//
// The row: "Copy Number" (row button 0) opens the "Copy Setting" dialog of
// the From and To values, then "Mirroring" and "Copying" with a check box
// per axis; each tick is one undo step followed by the full refresh. An OK
// in the dialog that changed a value is one undo step too, and Cancel puts
// back what the dialog showed first.
// GUI thread only.
#include <cstdint>
#include <memory>

#include "core/CommandHistory.h"
#include "core/ConfItem.h"
#include "filters/BoxCopyMirror.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterGUI.h"

class DF3SeqCtrl_cls;
class MultiNumericalInputs_cls;

class BoxCopyData_cls : public FilterData_cls, public BoxCopyMirror_cls {
public:
    BoxCopyData_cls();
    BoxCopyData_cls& operator=(const BoxCopyData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    bool MirrorsAxis(int axis) const override { return IsValid() && axis >= 0 && axis < 3 && mirror.flags[axis]; }

    ConfItemBOOLARRAY_cls mirror;
    ConfItemBOOLARRAY_cls copy;
    ConfItemINTARRAY_cls from;
    ConfItemINTARRAY_cls to;
};

// The settings in force: those of the first box-copy entry over the four
// slots when it is on; null when there is none or it is off.
const BoxCopyData_cls* FindBoxCopyInForce(DF3SeqCtrl_cls* dataController);

class BoxCopy_cls : public FilterBase_cls {
public:
    BoxCopy_cls(FilterParamList_cls* list, const BoxCopyData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    BoxCopyData_cls& GetCopyData() { return data; }
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override { return wxT("BoxCopy::"); }

private:
    BoxCopyData_cls data;
};

class BoxCopyGUI_cls : public FilterGUI_cls {
public:
    explicit BoxCopyGUI_cls(BoxCopy_cls* owner);
    ~BoxCopyGUI_cls() override;

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }
    void OnButton0() override { ShowCopySetting(); }

    // Made hidden together with the row, under the same parent.
    void CreateCopySettingDialog(wxWindow* parent);
    // Fills the dialog from the settings and shows it modally; an OK that
    // changed a value pushes one undo step and posts the full refresh.
    void ShowCopySetting();
    MultiNumericalInputs_cls* GetCopySettingDialog() const { return copySetting; }

    int32_t GetFirstMirrorItem() const { return firstMirrorItem; }
    int32_t GetFirstCopyItem() const { return firstMirrorItem + 4; }

private:
    BoxCopy_cls* boxCopy;
    MultiNumericalInputs_cls* copySetting = nullptr;
    int32_t dialogRect[4] = {0, 0, 0, 0};
    int32_t firstMirrorItem = -1;
    int32_t mirrorGroupSize = 3;
    int32_t copyGroupSize = 3;
    int32_t rangeGroupSize[3] = {2, 2, 2};
};

// Sets the From and To values of the named box-copy entry in the list, then
// the full refresh.
class ComBoxCopyRange_cls : public CommandItem_cls {
public:
    ComBoxCopyRange_cls(FilterParamList_cls* list, const wxString& fullName, const int32_t from[3],
                        const int32_t to[3]);
    bool Execute(bool undo) override;

private:
    FilterParamList_cls* list;
    wxString entryName;
    int32_t from[3];
    int32_t to[3];
};
