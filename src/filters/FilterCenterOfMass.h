#pragma once
// The centre-of-mass entry (kind 13, "CenterOfMass") of a filter list.
//
// It never changes voxels. Each time the list is applied to a frame it
// measures, at its place in the chain, the density-weighted centroid and the
// mean voxel value of the region inside its clip range (clipping entries
// aimed at its FilterName or "All"; CenterOfMassPasses.h) and keeps both for
// the scene's current frame. The tables grow with the scene, as far as the
// frames that were measured; a frame never measured reads the zero centroid.
// Passes over other frames than the shown one (a DF3 sequence export) take
// no place in them, and the tables start again empty whenever the slot's
// data generation moved (new data opened, appended or reloaded).
// An entry switched off measures nothing and keeps its tables.
//
// The views draw a small cross at the centroid of the drawn frame in the
// data box and make that frame's result the current one. "Update" (row
// button 0) then writes it as text: the centroid in the volume's unit cube
// ("CenterOfMassType=" 0, "[0-1] Coord.") or in scene coordinates of the
// data box last drawn (1, "Display Coord."), and on a second line the mean
// value and its share of full density. A change of the type shows the other
// form at once.
//
// Signature: "CenterOfMass::" alone; no setting of this entry makes the
// list run again.
// GUI thread only; the slabs run on the worker pool inside Compute.
#include <array>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterGUI.h"

class FilterCenterOfMassData_cls : public FilterData_cls {
public:
    FilterCenterOfMassData_cls();
    FilterCenterOfMassData_cls& operator=(const FilterCenterOfMassData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // A type of the row's two.
    void ClampChoices() override { type.value = std::min(type.value, 1u); }

    static constexpr uint32_t kTypeNormalised = 0;
    static constexpr uint32_t kTypeDisplay = 1;
    ConfItemUINT_cls type;
};

class FilterCenterOfMass_cls : public FilterBase_cls {
public:
    FilterCenterOfMass_cls(FilterParamList_cls* list, const FilterCenterOfMassData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    FilterCenterOfMassData_cls& GetCenterData() { return data; }
    wxString GetSignature() override { return wxT("CenterOfMass::"); }
    void ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame) override
    {
        Compute(sceneFrame, input, dims);
    }
    void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame, bool currentFrame) override;
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;

    // Measures the frame's region and keeps the result for scene frame
    // `frame` (8-bit voxels, x fastest); a negative frame is measured and
    // made current but not kept.
    void Compute(int32_t frame, const uint8_t* volume, const uint32_t dims[3]);
    // The cross at frame f's centroid, in the data box's drawing transform
    // (the unit cube centred on the origin), then frame f's result becomes
    // current and the box's centre and size are kept for the text.
    void DrawCross(int32_t frame, const double centre[3], const double size[3]);
    // What drawing does besides the cross.
    void MakeFrameCurrent(int32_t frame, const double centre[3], const double size[3]);
    // Rebuilds the text from the current result and refreshes the row.
    void UpdateDisplay();

    std::array<double, 3> GetCentroid(int32_t frame) const;
    double GetMeanValue(int32_t frame) const;
    const double* GetCurrentCentroid() const { return currentCentroid; }
    double GetCurrentMean() const { return currentMean; }
    const wxString& GetDisplayText() const { return displayText; }
    wxString* DisplayTextVariable() { return &displayText; }
    // The frames the tables hold.
    size_t GetTableLength() const { return centroids.size(); }

private:
    FilterCenterOfMassData_cls data;
    std::vector<std::array<double, 3>> centroids;
    std::vector<double> densities;
    // The slot's data generation the tables were measured in.
    uint64_t tableGeneration = 0;
    double currentCentroid[3] = {0.0, 0.0, 0.0};
    double currentMean = 0.0;
    double displayCentre[3] = {0.0, 0.0, 0.0};
    double displaySize[3] = {0.0, 0.0, 0.0};
    wxString displayText;
};

// The row: the type choice and "Update" on one line, the text below.
class FilterCenterOfMassGUI_cls : public FilterGUI_cls {
public:
    explicit FilterCenterOfMassGUI_cls(FilterCenterOfMass_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }
    void OnButton0() override;

    int32_t GetTypeItem() const { return typeItem; }
    int32_t GetTextItem() const { return textItem; }

private:
    FilterCenterOfMass_cls* centerOfMass;
    int32_t typeItem = -1;
    int32_t textItem = -1;
    int32_t firstGroupSize = 2;
};
