#pragma once
// The Fog entry (kind 1) of a filter list: a participating medium for
// POV-Ray, and for the OpenGL views a colour and distance of the standard
// fog when it is constant.
//
// This holds the entry's settings, its place in the list and the preview
// colour and distance; the row with its target choice, the advanced dialog
// and the scene text join it with the scene objects. Until its row is open
// the target is the stored "FogTargetStr=" shown as a label.
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"

class MultiNumericalInputs_cls;

class PovFogData_cls : public FilterData_cls {
public:
    PovFogData_cls();
    PovFogData_cls& operator=(const PovFogData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // A fog type of the row's list; numbers its fields take (no "nan").
    void ClampChoices() override;

    ConfItemFLOAT_cls emission;
    ConfItemFLOAT_cls absorption;
    ConfItemFLOAT_cls scattering;
    ConfItemFLOAT_cls distance;
    ConfItemUINT_cls globalType; // 0 constant, 1 layered
    ConfItemFLOAT_cls layerOffset;
    ConfItemFLOAT_cls layerScaleHeight;
    ConfItemFLOATARRAY_cls color;
    ConfItemSTR_cls target; // "Global", "Volume" or an entry's FilterName
    ConfItemUINT_cls globalContainer;
    ConfItemFLOATARRAY_cls containerSize;
    ConfItemFLOATARRAY_cls scatterColor;
    ConfItemUINT_cls scatterType;
};

class PovFog_cls : public FilterBase_cls {
public:
    PovFog_cls(FilterParamList_cls* list, const PovFogData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override { return wxT("PovFog::"); }
    wxString GetStoredTarget() override { return data.target.GetValue(); }
    // The block, with the target the row shows stored first.
    wxString ToText() override;
    // "FogTargetStr=" becomes the stored form of the shown target; a row
    // that shows none keeps the stored one.
    void StoreTargetName() override;
    // The row's choice shows the stored target again.
    void RestoreTargetName() override;

    // ---- GUI (PovFogGUI.cpp)
    // "Fog Container", "Half Size", and the scattering type and colour.
    void ShowAdvancedSetting(wxWindow* parent) override;
    // The density colour from the colour dialog, one undo step; the row's
    // controls follow.
    void PickFogColor();
    // The scattering colour of the open advanced dialog.
    void PickScatterColor();

    // The preview colour of a global fog from emission, absorption and colour.
    void GetGLFogColor(float colour[3]);
    // 2 / max(emission, absorption), or 9999 when both are 0.
    double GetGLFogDistance();

    PovFogData_cls& GetFogData() { return data; }

    // ---- scene text (UTF-8)
    // The media declaration "MediaFog" + id with the given sampling lines,
    // preceded by the layered density function and followed by the fog's own
    // container when it is global; empty for a fog that is off. A declared
    // medium is remembered (cache 0) until the scene's caches are cleared,
    // so the containers that name it only name what the scene declares.
    std::string WriteMediaPov(const std::string& sampling);
    // "\tmedia { MediaFog<id> }\n", for the interior of a target object.
    std::string WriteMediaRef() const;
    // The slot digit followed by the entry's list position, computed anew on
    // every call so a declaration and its references written in one pass
    // agree even after entries moved.
    std::string GetMediaId() const;
    // Whether the current scene declared the medium.
    bool IsMediaDeclared() const { return !caches[0].empty(); }

private:
    PovFogData_cls data;
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
    int32_t scatterColourItem = -1;
};
