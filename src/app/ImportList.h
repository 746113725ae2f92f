#pragma once
// Which parts of another project an import takes in.
//
// Eleven switches, one per group of readers: camera paths, stereo settings,
// hot spots, lights, the box ("BoxSize" and "BoxRotate"), the base alpha,
// the scene information (append type and scene time), the data settings
// (memory limits, tree rule, drawing box), the POV-Ray settings, the filter
// list of the active slot with the volume-box texture, and the custom colour
// maps. Three presets fill them:
//     0  everything (a whole project)
//     1  render parameters: data settings, POV-Ray, filters, custom colours
//     2  camera path: the first seven groups
// The switches carry keys but are never written to or read from a file;
// every registration sets them to the preset's values.
//
// Before an import reads its file the user confirms (and may change) the
// switches in the "Import" dialog. The dialog is installed by its own code
// (SetConfirmFunction); until then the preset stands as confirmed.
// GUI thread only.
#include <cstdint>
#include <functional>

#include "core/ConfItem.h"

class wxWindow;

class ImportList_cls {
public:
    static constexpr int32_t kPresetAll = 0;
    static constexpr int32_t kPresetRenderParameters = 1;
    static constexpr int32_t kPresetCameraPath = 2;

    using ConfirmFunction = std::function<bool(ImportList_cls& list, wxWindow* parent)>;

    ImportList_cls();
    ImportList_cls(const ImportList_cls&) = delete;
    ImportList_cls& operator=(const ImportList_cls&) = delete;

    // Sets every switch to the preset (a number outside 0..2 counts as 0).
    void RegisterItems(int32_t preset);
    // True when the import goes ahead with the switches as they stand.
    bool Confirm(wxWindow* parent);
    // Replaces the confirmation of every list; an empty function lets the
    // preset stand.
    static void SetConfirmFunction(ConfirmFunction confirm);

    ConfItemList_cls items;
    ConfItemBOOL_cls pathLine;
    ConfItemBOOL_cls stereo;
    ConfItemBOOL_cls hotSpot;
    ConfItemBOOL_cls light;
    ConfItemBOOL_cls boxSize;
    ConfItemBOOL_cls alpha;
    ConfItemBOOL_cls sceneInfo;
    ConfItemBOOL_cls df3Seq;
    ConfItemBOOL_cls povray;
    ConfItemBOOL_cls filters;
    ConfItemBOOL_cls customColor;
};
