#pragma once
// The settings every isosurface entry of every slot shares: one set for the
// whole program, shown by the isosurface entries' advanced box and the render
// settings' isosurface page, written at the end of every filter list's text
// and read back from any settings or project line.
//
// "Smooth/Flat" (mesh files write normals) and "HQ Normal" (the build's
// high-quality normals) were always written under one key,
// "PovIsosurfaceExportNormal=", in that order. A lone such line sets both;
// a line right after another such line sets "HQ Normal" alone, so the pair
// the program writes reads back apart. The linked mesh file's path and
// numbering follow the thirteen lines, so they survive a save too.
// Choices read from a file are held within their lists.
// GUI thread only.
#include <wx/string.h>

#include "core/ConfItem.h"

// A string item whose value a form's path field edits in place.
class PovPathItem_cls : public ConfItemSTR_cls {
public:
    wxString* GetValuePointer() { return &valueText; }
};

class PovIsosurfaceCommon_cls {
public:
    static constexpr uint32_t kOutputTypeCount = 3;
    enum OutputType : uint32_t { kLinkDf3 = 0, kLinkMesh2 = 1, kPackInPov = 2 };
    enum Gradient : uint32_t { kStatic = 0, kDynamic = 1 };

    PovIsosurfaceCommon_cls();
    PovIsosurfaceCommon_cls(const PovIsosurfaceCommon_cls&) = delete;
    PovIsosurfaceCommon_cls& operator=(const PovIsosurfaceCommon_cls&) = delete;

    // Every item back to its default.
    void SetDefaults();
    // Offers the line to the items; true when one took it.
    bool ReadLine(const wxString& line);
    // The thirteen lines in their order, then the mesh file's two.
    wxString ToText();

    ConfItemINT_cls maxTrace;        // 0 writes "all_intersections"
    ConfItemUINT_cls typeGradient;   // 0 static, 1 dynamic ("evaluate")
    ConfItemFLOAT_cls maxGradient;
    ConfItemFLOAT_cls accuracy;
    ConfItemFLOATARRAY_cls evaluateParm;
    ConfItemBOOL_cls cullFace;
    ConfItemBOOL_cls reTexOptimize;  // light weld right after marching
    ConfItemBOOL_cls offsetAtExport;
    ConfItemBOOL_cls exportNormal;   // "Smooth/Flat"
    ConfItemBOOL_cls hqNormal;       // "HQ Normal"
    ConfItemBOOL_cls clipForPeriodic;
    ConfItemUINT_cls outputType;     // 0 link to .df3, 1 link to mesh2, 2 pack in pov
    ConfItemUINT_cls showMode;       // 0 GL_TRIANGLES, 1 GL_LINES
    ConfItemBOOL_cls mesh2Sequential;
    PovPathItem_cls mesh2Path;

private:
    void ClampChoices();

    ConfItemList_cls items;
    bool lastLineWasNormal = false;
};

// The program's one set, made on first use.
PovIsosurfaceCommon_cls& GetPovIsosurfaceCommon();
