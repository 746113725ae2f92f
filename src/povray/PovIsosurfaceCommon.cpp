/*
 * Holds the isosurface settings the whole program shares and converts them to lines of text and
 * back. SetDefaults registers the items under their keys, ReadLine offers them a line and limits
 * the choices, and ToText joins the lines again. The two normal switches stay outside the item
 * list, so ReadLine needs the lines in their written order.
 */
#include "povray/PovIsosurfaceCommon.h"

#include <algorithm>

namespace {

const wxChar* const kNormalKey = wxT("PovIsosurfaceExportNormal=");

} // namespace

PovIsosurfaceCommon_cls::PovIsosurfaceCommon_cls()
{
    SetDefaults();
}

void PovIsosurfaceCommon_cls::SetDefaults()
{
    items.Clear();
    items.useDefaults = true;
    // The two normal switches share their key; ReadLine tells them apart.
    items.Add(&maxTrace, wxT("PovIsosurfaceMaxTrace="), wxT("1"));
    items.Add(&typeGradient, wxT("PovIsosurfaceTypeGradient="), wxT("1"));
    items.Add(&maxGradient, wxT("PovIsosurfaceMaxGradient="), wxT("200"));
    items.Add(&accuracy, wxT("PovIsosurfaceAccuracy="), wxT("0.001"));
    items.Add(&evaluateParm, wxT("PovIsosurfaceEvaluateParm="), wxT("100 1.2 0.8"));
    items.Add(&cullFace, wxT("PovIsosurfaceCullFace="), wxT("0"));
    items.Add(&reTexOptimize, wxT("PovIsosurfaceReTexOptimize="), wxT("1"));
    items.Add(&offsetAtExport, wxT("PovIsosurfaceOffsetAtExport="), wxT("1"));
    items.Add(&clipForPeriodic, wxT("PovIsosurfaceClipForPeriodic="), wxT("1"));
    items.Add(&outputType, wxT("PovIsosurfaceOutputType="), wxT("0"));
    items.Add(&showMode, wxT("PovIsosurfaceShowMode="), wxT("0"));
    items.Add(&mesh2Sequential, wxT("PovIsosurfaceMesh2Sequential="), wxT("0"));
    items.Add(&mesh2Path, wxT("PovIsosurfaceMesh2Path="), wxT("Isosurface.pov"));
    exportNormal.Init(kNormalKey, wxT("1"));
    hqNormal.Init(kNormalKey, wxT("1"));
    lastLineWasNormal = false;
}

bool PovIsosurfaceCommon_cls::ReadLine(const wxString& line)
{
    const std::wstring wide = line.ToStdWstring();
    ConfItemBOOL_cls normal(kNormalKey, wxT("0"));
    if (normal.Parse(wide)) {
        // Values 1 then 0 on adjacent lines set both switches to 1, then turn only hqNormal off; a
        // third such line would again change hqNormal alone.
        if (!lastLineWasNormal) exportNormal.flag = normal.flag;
        hqNormal.flag = normal.flag;
        lastLineWasNormal = true;
        return true;
    }
    // Any other line, even one that no item takes, ends the pair, so the next normal line sets
    // both switches again.
    lastLineWasNormal = false;
    if (!items.ParseLine(wide)) return false;
    ClampChoices();
    return true;
}

wxString PovIsosurfaceCommon_cls::ToText()
{
    // exportNormal has to stand directly before hqNormal here, because ReadLine tells the two
    // apart by position only.
    return maxTrace.ToLine() + typeGradient.ToLine() + maxGradient.ToLine() + accuracy.ToLine() +
           evaluateParm.ToLine() + cullFace.ToLine() + reTexOptimize.ToLine() + offsetAtExport.ToLine() +
           exportNormal.ToLine() + hqNormal.ToLine() + clipForPeriodic.ToLine() + outputType.ToLine() +
           showMode.ToLine() + mesh2Path.ToLine() + mesh2Sequential.ToLine();
}

void PovIsosurfaceCommon_cls::ClampChoices()
{
    // A number past the end becomes the last choice: an outputType of 7 turns into 2.
    typeGradient.value = std::min(typeGradient.value, 1u);
    outputType.value = std::min(outputType.value, 2u);
    showMode.value = std::min(showMode.value, 1u);
}

PovIsosurfaceCommon_cls& GetPovIsosurfaceCommon()
{
    static PovIsosurfaceCommon_cls common;
    return common;
}
