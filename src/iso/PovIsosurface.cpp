/*
 * Keeps, builds and draws an isosurface entry of the filter list. The settings record holds a
 * two-value parameter, level then opacity, beside the flags and texture settings. UpdateData
 * compares the voxels' key, the level and the close flag with those of the last build and makes
 * the mesh again when they differ; DrawGL then draws that mesh with the current material, so a new
 * opacity needs no new build. A build refused because another filter is busy is remembered in the
 * entry and made up for on a later call.
 */
#include "iso/PovIsosurface.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTargetGUI.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "iso/PovIsosurfaceGUI.h"
#include "povray/PovIsosurfaceCommon.h"

namespace {

// Level and opacity, in the order of the parameter's values; also the fallback when an entry has
// no usable parameter.
constexpr double kStartingValues[2] = {0.5, 1.0};

IsosurfaceDrawLinks& DrawLinks()
{
    // Created on first use, so it is ready whatever the order in which static objects are set up.
    static IsosurfaceDrawLinks links;
    return links;
}

// NaN equals NaN here: a level that is not a number must not leave the
// entry dirty for ever.
bool SameLevel(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The isfinite test turns away NaN and infinities; both ends of 0 to 1 are allowed.
bool IsDrawableLevel(double level) { return std::isfinite(level) && level >= 0.0 && level <= 1.0; }

} // namespace

void SetIsosurfaceDrawLinks(IsosurfaceDrawLinks links) { DrawLinks() = std::move(links); }

// ---- settings

PovIsosurfaceData_cls::PovIsosurfaceData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindIsosurface)
{
    // An empty default only re-keys a text item: the value must be set.
    interior.SetValue(wxString());
    RegisterItems();
    items.useDefaults = false;
    // Left out when the caller is about to copy another record over this one, as the entry's
    // constructor does.
    if (useDefaults) ReserveParameter(kStartingValues);
}

void PovIsosurfaceData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&inverse, wxT("IsosurfaceInverse="), wxT("0"));
    items.Add(&interior, wxT("IsosurfInteriorStr="), wxT(""));
    items.Add(&closeSurface, wxT("IsosurfaceCloseSurface="), wxT("0"));
    FilterWithTextureData_cls::RegisterItems();
}

wxString PovIsosurfaceData_cls::WriteParameter()
{
    // "TexAlpha=" mirrors the opacity, which lives in the parameter.
    if (const double* values = GetValues()) alpha.value = static_cast<float>(values[1]);
    // The config text comes first and the parameter after it; ReadParameter takes them in the same
    // order.
    return WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovIsosurfaceData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

FilterBase_cls* PovIsosurfaceData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The new entry copies this record, so the record stays with its owner and can serve again.
    return list.Insert(index, std::make_unique<PovIsosurface_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovIsosurfaceData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                            int32_t index) const
{
    return std::make_unique<ComIsosurfaceParamAdd_cls>(&list, index, this);
}

const double* PovIsosurfaceData_cls::GetValues()
{
    Parameter_cls* parameter = GetParameter();
    // Anything but null has at least two values, so callers may read values[1] after testing the
    // pointer alone.
    return parameter && parameter->GetDimension() >= 2 ? parameter->GetValue() : nullptr;
}

// ---- entry

PovIsosurface_cls::PovIsosurface_cls(FilterParamList_cls* owner, const PovIsosurfaceData_cls* given)
    : FilterWithParameter_cls(owner)
{
    auto record = std::make_unique<PovIsosurfaceData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    // The record is moved away here; from this line on the settings are reached through IsoData().
    SetSettings(std::move(record));
    // Index 1 is the opacity among the parameter's values.
    IsoData().LinkAlphaParameter(this, 1);
    InitName(owner, GetFilterDisplayName(kKindIsosurface), kKindIsosurface);
    SetRow(std::make_unique<PovIsosurfaceGUI_cls>(this));
}

PovIsosurface_cls::~PovIsosurface_cls()
{
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    // The texture controller may still point at this entry's settings, which are about to go; it
    // is released only if it is this entry it shows.
    if (controller && controller->GetTarget() == &IsoData())
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovIsosurface_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindIsosurface, slot); }

void PovIsosurface_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
    PostRefresh();
}

wxString PovIsosurface_cls::GetStoredTarget()
{
    const wxString stored = IsoData().interior.GetValue();
    return stored.empty() ? wxString(wxT("Empty")) : stored;
}

void PovIsosurface_cls::StoreTargetName()
{
    const wxString shown = GetTargetName();
    // An empty label leaves the name stored earlier as it is.
    if (!shown.empty()) IsoData().interior.SetValue(TargetLabelToName(shown));
}

void PovIsosurface_cls::RestoreTargetName()
{
    auto* targetRow = dynamic_cast<FilterWithTargetGUI_cls*>(GetRow());
    // Without a row and its panel there is no control to set; the name stays in the settings.
    if (!targetRow || !targetRow->GetPanel()) return;
    targetRow->SetTargetFromName(GetStoredTarget());
}

void PovIsosurface_cls::RefreshGUI()
{
    if (auto* textured = dynamic_cast<FilterWithTextureGUI_cls*>(GetRow())) {
        textured->FillColorModeChoice();
        textured->UpdateAllControls(true);
    }
}

wxString PovIsosurface_cls::ToText()
{
    // Takes over the target chosen in the row first, so that the text written below carries it.
    StoreTargetName();
    return GetData()->ToText(kKindIsosurface);
}

double PovIsosurface_cls::CriticalValue()
{
    const double* values = IsoData().GetValues();
    return values ? values[0] : kStartingValues[0];
}

double PovIsosurface_cls::Opacity()
{
    const double* values = IsoData().GetValues();
    return values ? values[1] : kStartingValues[1];
}

// Tells whether the entry itself asks for a build; new voxels are noticed in UpdateData. Opacity
// and texture are not compared, since only drawing uses them.
bool PovIsosurface_cls::IsDirty()
{
    if (!IsValid()) return false;
    if (pendingBuild || !everBuilt) return true;
    if (!SameLevel(CriticalValue(), builtLevel)) return true;
    return IsoData().closeSurface.flag != builtClose;
}

// Answers true when the mesh was built or emptied, false when nothing was to be done or the build
// had to wait.
bool PovIsosurface_cls::UpdateData(const uint8_t* voxels, const uint32_t dims[3], bool currentFrame)
{
    if (!voxels || !dims || !currentFrame) return false;
    // Asked ahead of the early return and outside any short cut, because the call also stores the
    // new signature.
    const bool changed = list && list->IsChanged(GetFrameIndex(), GetFramePosition(), this);
    // The request stays raised until every shown frame is read again; each
    // entry answers it once.
    const bool reload = DataReloadFlag && reloadSeen != DataReloadCount;
    // Other voxels at the same signature: a file opened into the slot, or a
    // frame shown again after another.
    const FrameDataKey key = GetShownDataKey();
    const bool otherData = key != builtKey;
    if (!reload && !changed && !otherData && !IsDirty()) return false;
    // Stays false when only the level or the close flag differs, say 0.5 moved to 0.6 over the
    // same voxels, unless a postponed build had already raised it.
    const bool ranges = changed || reload || otherData || pendingRanges;
    if (FilterBusyFlag.load()) {
        // The signature is stored already: the entry itself must remember.
        pendingBuild = true;
        // Holds earlier requests too, so being refused twice loses nothing. The built values are
        // left alone, and the next call still sees the difference.
        pendingRanges = ranges;
        return false;
    }
    FilterBusyScope busy;
    // Read once, so that the level built and the level noted below are the same.
    const double level = CriticalValue();
    const bool close = IsoData().closeSurface.flag;
    if (IsDrawableLevel(level)) {
        mesh.level = static_cast<float>(level);
        const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
        mesh.Build(voxels, static_cast<int>(dims[0]), static_cast<int>(dims[1]), static_cast<int>(dims[2]),
                   IsSSEFilterOn(), ranges, common.reTexOptimize.flag, close, common.hqNormal.flag);
    } else {
        // A level that cannot be drawn empties the mesh but is still noted as built, so it is not
        // tried again on every call.
        mesh.Reset();
    }
    // Noted only after the build: if it throws, the entry still counts as not built.
    builtLevel = level;
    builtClose = close;
    builtKey = key;
    everBuilt = true;
    reloadSeen = DataReloadCount;
    pendingBuild = false;
    pendingRanges = false;
    ++buildCount;
    return true;
}

void PovIsosurface_cls::ResetMesh()
{
    mesh.Reset();
    // The count is part of the draw state, which thus changes although no setting did.
    ++buildCount;
}

void PovIsosurface_cls::AppendDrawState(std::string& out, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    const double* values = IsoData().GetValues();
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    // 17 significant digits tell any two different doubles apart, so even the smallest move of the
    // level or opacity changes the text.
    out += FormatC("iso %d %d %d %d %.17g %.17g %u;", buildCount, IsValid() ? 1 : 0,
                   parameter && parameter->IsVisible() ? 1 : 0, common.cullFace.flag ? 1 : 0,
                   values ? values[0] : 0.0, values ? values[1] : 0.0, common.showMode.value);
    out += IsoData().WriteConfig().utf8_string();
}

void PovIsosurface_cls::DrawGL(const VolumeDrawArgs& args, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    if (!IsValid() || !parameter || !parameter->IsVisible()) return;
    if (args.extent[0] == 0.0f || args.extent[1] == 0.0f || args.extent[2] == 0.0f) return;
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    GetClipRange(clipMin, clipMax, wxString());

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Puts the unit cube around the origin. It must come before glClipPlane, which transforms a
    // plane by the modelview matrix current at that call; the planes can then be given in 0 to 1.
    glTranslated(-0.5, -0.5, -0.5);
    bool clipped[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis) {
        if (clipMin[axis] == 0.0 && clipMax[axis] == 1.0) continue;
        clipped[axis] = true;
        // A plane keeps the points where its equation is not negative. For x from 0.25 to 0.75,
        // (1, 0, 0, -0.25) keeps x >= 0.25 and (-1, 0, 0, 0.75) keeps x <= 0.75.
        GLdouble lower[4] = {0.0, 0.0, 0.0, -clipMin[axis]};
        GLdouble upper[4] = {0.0, 0.0, 0.0, clipMax[axis]};
        lower[axis] = 1.0;
        upper[axis] = -1.0;
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis), lower);
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis + 1), upper);
    }
    PovIsosurfaceData_cls& material = IsoData();
    const FilterWithTextureData_cls::PigmentThrough through = GetShownThrough();
    glEnable(GL_LIGHTING);
    // What lets the scene through hides nothing behind it.
    glDepthMask(DrawsBlendedInViews() ? GL_FALSE : GL_TRUE);
    // Saves the blend switch and function, but not the depth mask, lighting or clip planes; those
    // are set by hand at the end.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    if (material.renderType.value == 1) {
        // Adding gives the same sum in any order, so no depth is needed: 0.4 at alpha 0.5 over 0.3
        // gives 0.5. With the test off OpenGL writes no depth either, whatever the mask says.
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glEnable(GL_DEPTH_TEST);
        TextureMapping_cls::BlendAsPigment(through.behind);
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!clipped[axis]) continue;
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis));
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis + 1));
    }
    const IsosurfaceDrawLinks& links = DrawLinks();
    // The program reads whether a colour texture is bound when it starts:
    // started before the mesh binds it, a curve by pattern would show white.
    const auto startShading = [&links, &material] {
        // Both shader links are optional; without them the fixed pipeline draws the surface.
        if (links.beginSurfaceShader) links.beginSurfaceShader(1, static_cast<int>(material.dissolve.value));
    };
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    const double centre[3] = {args.centre[0], args.centre[1], args.centre[2]};
    const double size[3] = {args.extent[0], args.extent[1], args.extent[2]};
    mesh.mappingTime = GetFramePosition();
    mesh.DrawGL(centre, size, common.cullFace.flag, common.showMode.value != 0 ? GL_LINES : GL_TRIANGLES, &material,
                static_cast<float>(CriticalValue()), static_cast<float>(std::clamp(through.opacity, 0.0, 1.0)),
                links.useVertexArrays ? links.useVertexArrays() : true, args.depthSlab, startShading);
    if (links.endSurfaceShader) links.endSurfaceShader();
    // Turns off all six, used or not, as disabling a plane that is off does nothing.
    for (int plane = 0; plane < 6; ++plane) glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + plane));
    glPopMatrix();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glBindTexture(GL_TEXTURE_1D, 0);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    // Later drawing finds the depth mask off and the depth test on, whatever this surface used.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // Pairs with the glPushAttrib above and brings back the caller's blending.
    glPopAttrib();
}

FilterWithTextureData_cls::PigmentThrough PovIsosurface_cls::GetShownThrough()
{
    // The texture's colour at the level is the one WriteIsoTexture asks for.
    const float level = static_cast<float>(CriticalValue());
    // DrawGL and DrawsBlendedInViews both ask here, so the depth mask and the drawn opacity rest
    // on the same value.
    return IsoData().GetPigmentThrough(&level);
}

bool PovIsosurface_cls::DrawsBlendedInViews()
{
    // A dissolving surface keeps or drops each fragment whole and writes it
    // opaque, with its depth; the additive kind is drawn without depth in
    // any case.
    const PovIsosurfaceData_cls& material = IsoData();
    // Opacity 0.4 without dissolve and with renderType 0 answers true, and DrawGL then leaves the
    // depth buffer unwritten.
    return GetShownThrough().opacity < 1.0 && material.dissolve.value == 0 && material.renderType.value != 1;
}

// ---- registration

void RegisterIsosurfaceKind()
{
    RegisterFilterBlockReader(kKindIsosurface, [](FilterParamList_cls& list) {
        return std::make_unique<PovIsosurfaceData_cls>(&list, true);
    });
    // Writes the settings that all isosurface entries share, not those of one entry.
    RegisterFilterGlobalWriter(kKindIsosurface, [] { return GetPovIsosurfaceCommon().ToText(); });
    // The entry makes its row itself; this one serves a row opened again.
    RegisterFilterRowFactory(kKindIsosurface, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // An entry of another class gets the plain row instead of none.
        if (auto* iso = dynamic_cast<PovIsosurface_cls*>(&entry)) return std::make_unique<PovIsosurfaceGUI_cls>(iso);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
