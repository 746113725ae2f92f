#pragma once
// The Volume entry (kind 4) of a filter list: where the list's voxels become
// the frame's filtered block, and the colour and media settings with which
// the slot's density is shown and rendered.
//
// This holds the entry's settings and its place in the list; the row of
// controls, the advanced dialog and the scene text join it with the scene
// objects. The entry changes no voxels and its settings never mark a frame
// as changed (its signature is constant).
#include <cstdint>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"

class PovVolumeData_cls : public FilterData_cls {
public:
    PovVolumeData_cls();
    PovVolumeData_cls& operator=(const PovVolumeData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    ConfItemINT_cls color;       // -1 none, 0 own mono colour, 1-9 presets, 10 + k custom map k
    ConfItemFLOAT_cls emission;
    ConfItemFLOAT_cls absorption;
    ConfItemFLOAT_cls scattering;
    ConfItemUINT_cls scatterType;
    ConfItemUINT_cls noise;
    ConfItemFLOAT_cls noiseScale;
    ConfItemFLOAT_cls complementaryAbsorption;
    ConfItemFLOATARRAY_cls monoColor;
    ConfItemFLOATARRAY_cls scatterColor;
    ConfItemBOOL_cls useLocalSet;
    ConfItemINT_cls sampleMin;
    ConfItemINT_cls sampleMax;
    ConfItemINT_cls multiValue;
    ConfItemINT_cls dataForColoring; // 0 own data, k the data of slot k - 1
};

class PovVolume_cls : public FilterBase_cls {
public:
    // Copies the given settings; without any (or while a menu add runs) the
    // mono colour follows the slot: red, green, blue, else white.
    PovVolume_cls(FilterParamList_cls* list, const PovVolumeData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override { return wxT("PovVolume::"); }

    PovVolumeData_cls& GetVolumeData() { return data; }

private:
    PovVolumeData_cls data;
};
