#pragma once
// The nine media-sampling settings that every volume entry and every fog
// share: one set for the whole program, edited by the render settings'
// volume page and the drawing-box tree ("Split Box"), written at the end of
// every filter list's text and read back from any settings or project line.
// Choices read from a file are held within their choices and the counts
// within at least 1, so no reader of the settings indexes past a table.
// GUI thread only.
#include <wx/string.h>

#include "core/ConfItem.h"

class PovVolumeCommon_cls {
public:
    PovVolumeCommon_cls();
    PovVolumeCommon_cls(const PovVolumeCommon_cls&) = delete;
    PovVolumeCommon_cls& operator=(const PovVolumeCommon_cls&) = delete;

    // The volume method back to its defaults: the first seven items;
    // "Periodic" and "Split Box" keep their values.
    void ResetMethod();
    // Offers the line to the nine items; true when one took it.
    bool ReadLine(const wxString& line);
    // The nine lines in their order.
    wxString ToText();
    void ClampChoices();
    // The split box exponent its slider takes.
    static constexpr double kFinestSplit = -6.0;
    static constexpr double kCoarsestSplit = -2.0;

    ConfItemUINT_cls interpolate;    // 0 none, 1 tri-linear, 2 tri-cubic
    ConfItemUINT_cls samplingMethod; // 1 random, 2 evenly, 3 adaptive
    ConfItemINT_cls intervals;
    ConfItemINT_cls sampleMin;
    ConfItemINT_cls sampleMax;
    ConfItemINT_cls aaLevel;
    ConfItemFLOAT_cls aaThreshold;
    ConfItemBOOL_cls periodic;
    ConfItemFLOAT_cls splitBox; // exponent of the density container's margin

private:
    ConfItemList_cls items;
};

// The program's one set, made on first use so that it exists before any
// settings line is read, whatever the order in which statics were built.
PovVolumeCommon_cls& GetPovVolumeCommon();
