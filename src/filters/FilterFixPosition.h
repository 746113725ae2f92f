#pragma once
// The fix-position entry (kind 8, "FixPosition"): tracks how the content of
// a data slot moves from frame to frame, so that the views can move the data
// box against that motion and a moving object stays in place on screen.
//
// It never changes voxels. Each time the list is applied to a frame it hands
// the entry the voxels at its place and the scene's current frame (Track).
// The first frame it sees, and any frame that does not directly follow the
// last one it saw, only becomes the reference. While "Do Calc" is on, a
// frame that directly follows the last one is compared with it by the
// descent of FixPositionSearch.h inside the entry's clip range (clipping
// entries that target the entry's name or "All"), and the shift found is
// stored for that scene frame; the axes switched off in "Track On/Off" store
// 0. A frame of other dimensions than the reference becomes the new
// reference without a search. An entry switched off changes nothing at all,
// not even its reference.
//
// The shifts live only in memory, one per scene frame (the table grows with
// the scene). "Copy Result" turns them into step keys of the entry's
// key-framed "FixPosition" parameter (a key at time 0 and one at every frame
// whose shift differs from the frame before), in one undo step; so the
// parameter's value at scene frame i is the shift of frame i, and a project
// keeps what "Copy Result" last wrote. GetMeanShift sums the parameter over
// the scene frames up to the current one that show whole data frames, in
// units of the data box: the main window keeps it in MeanTrackingOffset,
// which moves the drawn data box and, with "Follow Tracking" off, the clip
// ranges.
//
// The row: "Do Calc" (run-time only, off at creation, never saved), "Copy
// Result" (row button 0) and the three components of the parameter's current
// value, whose edits become a key at the current time.
// GUI thread only; the search runs its candidates on worker threads inside Track.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "filters/FilterGUI.h"
#include "filters/FilterWithParameter.h"
#include "filters/FixPositionSearch.h"

class ComFilterParamBase_cls;
class MultiNumericalInputs_cls;

class FilterFixPositionData_cls : public FilterWithParameterData_cls {
public:
    // With use-defaults, reserves a fresh parameter (one key (0, 0, 0) at
    // time 0); without, an assignment from other settings follows.
    FilterFixPositionData_cls(FilterParamList_cls* owner, bool useDefaults);
    FilterFixPositionData_cls& operator=(const FilterFixPositionData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    bool IsAxisTracked(int32_t axis) const { return axis >= 0 && axis < 3 && trackingAxis.flags[axis]; }

    // "TrackingAxisOnOff=": per axis x, y, z whether the found shift is used.
    ConfItemBOOLARRAY_cls trackingAxis;
};

class FilterFixPosition_cls : public FilterWithParameter_cls {
public:
    FilterFixPosition_cls(FilterParamList_cls* owner, const FilterFixPositionData_cls* given);

    void ShowAdvancedSetting(wxWindow* parent) override;
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // "FixPosition::" and the validity alone: tracking settings do not make
    // the list run again.
    wxString GetSignature() override;
    void ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame) override
    {
        Track(sceneFrame, input, dims);
    }

    // One frame of the slot at scene frame `frame` (8-bit voxels, x fastest).
    void Track(int32_t frame, const uint8_t* volume, const uint32_t dims[3]);
    // The stored shifts as step keys of the parameter, as one undo step; a
    // result equal to the keys already there pushes nothing. Then the full
    // refresh.
    void CopyResult();
    // The parameter summed over scene frames 0..current that show a whole
    // data frame, divided per axis by the dimensions; zeros when one of them
    // is 0. A length of 0 counts as 1.
    void GetMeanShift(double out[3], int32_t current, int32_t length, const uint32_t dims[3]);

    FilterFixPositionData_cls& FixData() { return static_cast<FilterFixPositionData_cls&>(*settings); }
    bool IsDoCalc() const { return doCalc; }
    void SetDoCalc(bool flag) { doCalc = flag; }
    bool* DoCalcFlag() { return &doCalc; }
    // The shift stored for the scene frame; zeros for one never tracked.
    std::array<double, 3> GetShift(int32_t frame) const;
    bool HasReference() const { return hasReference; }
    int32_t GetLastTrackedFrame() const { return lastTrackedFrame; }
    const FixPositionSearch_cls& GetSearch() const { return search; }
    static void ReserveStatic(int32_t slot);

private:
    // The scene's length, from the slot's clock or the data controller; at least 1.
    int32_t SceneLength();
    // Makes the shift table hold the frame.
    void GrowShifts(int32_t frame);

    std::vector<uint8_t> reference;
    uint32_t referenceDims[3] = {0, 0, 0};
    bool hasReference = false;
    bool doCalc = false;
    std::vector<std::array<double, 3>> shifts;
    FixPositionSearch_cls search;
    int32_t lastTrackedFrame = -2;
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
    // The dialog's group header points at its size.
    int32_t axisGroupSize = 3;
};

// The row: "Do Calc", "Copy Result", and the group "Pos" of the parameter's
// three current components.
class FilterFixPositionGUI_cls : public FilterGUI_cls {
public:
    explicit FilterFixPositionGUI_cls(FilterFixPosition_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }
    void OnButton0() override;

    int32_t GetDoCalcItem() const { return doCalcItem; }
    int32_t GetFirstPosItem() const { return firstPosItem; }

private:
    FilterFixPosition_cls* fixPosition;
    int32_t doCalcItem = -1;
    int32_t firstPosItem = -1;
    int32_t firstGroupSize = 2;
    int32_t posGroupSize = 3;
};
