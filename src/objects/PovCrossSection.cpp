/*
 * Keeps the settings and the scene entry of a volume slice drawn as a relief. The settings record
 * binds its text keys and reads the animated numbers (layer, relief, opacity, clip level) from a
 * linked parameter; the entry owns a record and turns those numbers into usable values through its
 * getters. UpdateNormals takes the current block, decides whether the slice is stale, and if so
 * extracts it and computes its normals. It also stores the block's sizes, on which the layer and
 * position getters depend.
 */
#include "objects/PovCrossSection.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "objects/PovCrossSectionGUI.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

// Slot 0 is the layer, slot 1 the relief and slot 3 the clip level. GetEmboss also falls back to
// slot 1 when the entry has no values.
constexpr double kSectionStartingValues[PovCrossSectionData_cls::kDimension] = {0.0, 1.0, 1.0, 0.0};
// Smallest relief magnitude handed on; GetClipHeight also uses it in place of a level of exactly
// 0.
constexpr double kLeastRelief = 0.004;
// This bound and the next are compared by exact equality in GetSlicePos, so a caller must pass
// these very doubles to get the gap.
constexpr double kSectionLowerBound = 0.0001;
constexpr double kSectionUpperBound = 0.9999;
// A fraction of the box side, not of a layer: with 100 layers it is a tenth of one.
constexpr double kSectionSliceGap = 0.001;

} // namespace

// ---- settings

PovCrossSectionData_cls::PovCrossSectionData_cls(FilterParamList_cls* owner, bool takeEntry)
    : FilterWithParameterData_cls(owner, kKindCrossSection)
{
    RegisterItems();
    // Cleared after the registration, which copies items.useDefaults into itemList.
    items.useDefaults = false;
    itemList.useDefaults = false;
    // Skipped when the entry's constructor is about to copy given settings over this record.
    if (takeEntry) ReserveParameter(kSectionStartingValues);
}

void PovCrossSectionData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&axis, wxT("CrossSectionAxis="), wxT("2"));
    items.Add(&clipping, wxT("CrossSectionClipping="), wxT("0"));
    items.Add(&shade, wxT("CrossSectionShade="), wxT("1"));
    items.Add(&transNull, wxT("CrossSectionTransNull="), wxT("0"));
    items.Add(&smooth, wxT("CrossSectionSmooth="), wxT("1"));
    items.Add(&postScene, wxT("CrossSectionPostScene="), wxT("1"));
    items.Add(&drawFrame, wxT("CrossSectionDrawFrame="), wxT("1"));
    itemList.useDefaults = items.useDefaults;
    FilterWithTextureData_cls::RegisterItems();
}

// An axis above 2 becomes 2 (z) and a clipping mode above 2 becomes 0, so a 7 in both ends as 2
// and 0.
void PovCrossSectionData_cls::ClampChoices()
{
    if (axis.value > 2) axis.value = 2;
    if (clipping.value > 2) clipping.value = 0;
}

wxString PovCrossSectionData_cls::WriteParameter()
{
    // "TexAlpha=" mirrors the opacity, which lives in the parameter.
    if (const double* values = GetValues()) alpha.value = static_cast<float>(values[kAlphaChannel]);
    // Configuration first, then the parameter: ReadParameter takes them in the same order, the
    // first from the line it is given and the rest from the stream.
    return WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovCrossSectionData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

FilterBase_cls* PovCrossSectionData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The entry copies these settings into a record of its own; the list receives it by
    // unique_ptr.
    return list.Insert(index, std::make_unique<PovCrossSection_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovCrossSectionData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                              int32_t index) const
{
    return std::make_unique<ComCrossSectionParamAdd_cls>(&list, index, this);
}

// Null when there is no parameter or it has too few numbers, so callers bring their own fallback.
// A non-null result can be indexed up to slot 3.
const double* PovCrossSectionData_cls::GetValues()
{
    Parameter_cls* parameter = GetParameter();
    return parameter && parameter->GetDimension() >= kDimension ? parameter->GetValue() : nullptr;
}

// ---- entry

PovCrossSection_cls::PovCrossSection_cls(FilterParamList_cls* owner, const PovCrossSectionData_cls* given)
    : PovCrossSectionCommon_cls(owner)
{
    auto record = std::make_unique<PovCrossSectionData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    // Done after the copy, so that choices out of range in the given settings are held too.
    record->ClampChoices();
    // The record is moved away here; the code below must go through SectionData() instead.
    SetSettings(std::move(record));
    // Only the menu's add picks a custom map: a loaded entry keeps the file's colour.
    CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
    if (FreshAddFlag && maps && maps->GetCount() > 0) SectionData().colorType.value = 1;
    SectionData().LinkAlphaParameter(this, PovCrossSectionData_cls::kAlphaChannel);
    InitName(owner, GetFilterDisplayName(kKindCrossSection), kKindCrossSection);
}

PovCrossSection_cls::~PovCrossSection_cls()
{
    // The controller points at this entry's settings, so the link is cut before they are
    // destroyed. A link to another target is left alone.
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    if (controller && controller->GetTarget() == &SectionData())
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovCrossSection_cls::ReserveStatic(int32_t slot)
{
    FilterWithParameterData_cls::ReserveStatic(kKindCrossSection, slot);
}

void PovCrossSection_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
    PostRefresh();
}

// With axis 2, layer 0 and relief 1 a valid entry gives "CrossSection::1:2:0:1::", an invalid one
// "CrossSection::0::". %g keeps six significant digits, so smaller changes of layer or relief do
// not show.
wxString PovCrossSection_cls::GetSignature()
{
    const bool valid = IsValid();
    std::string text = FormatC("CrossSection::%d", valid ? 1 : 0);
    if (valid) {
        const double* values = SectionData().GetValues();
        text += FormatC(":%u:%g:%g::", SectionData().axis.value, values ? values[0] : 0.0, values ? values[1] : 0.0);
    } else {
        text += "::";
    }
    return wxString::FromUTF8(text);
}

// A relief between -0.004 and 0.004 becomes +0.004, so -0.002 loses its sign, while -0.5 passes
// unchanged.
double PovCrossSection_cls::GetEmboss()
{
    const double* values = SectionData().GetValues();
    const double relief = values ? values[1] : kSectionStartingValues[1];
    // NaN would reach every vertex; it counts as the least relief too.
    if (!(relief <= -kLeastRelief || relief >= kLeastRelief)) return kLeastRelief;
    return relief;
}

// 0.0 is the answer when transNull is off, so a level of exactly 0 with it on is moved to 0.004 to
// stay distinct.
double PovCrossSection_cls::GetClipHeight()
{
    if (!SectionData().transNull.flag) return 0.0;
    const double* values = SectionData().GetValues();
    const double level = values ? values[3] : 0.0;
    return level == 0.0 ? kLeastRelief : level;
}

double PovCrossSection_cls::GetLayer()
{
    const double* values = SectionData().GetValues();
    const int32_t size[3] = {nx, ny, nz};
    const uint32_t axis = std::min(SectionData().axis.value, 2u);
    return HoldLayer(values ? values[0] : 0.0, size[axis]);
}

// Positions are fractions of the box side. With 100 layers and layer 50 the slice lies at 0.5; the
// lower bound gives 0.501, the upper 0.499, another x on this axis 0.5. For a different axis, or
// before a size is known, x comes back unchanged.
double PovCrossSection_cls::GetSlicePos(int32_t axis, double x)
{
    const int32_t size[3] = {nx, ny, nz};
    if (axis != static_cast<int32_t>(SectionData().axis.value) || axis < 0 || axis > 2 || size[axis] <= 0) return x;
    double position = GetLayer() / size[axis];
    if (x == kSectionLowerBound) position += kSectionSliceGap;
    if (x == kSectionUpperBound) position -= kSectionSliceGap;
    return position;
}

FilterSectionClip PovCrossSection_cls::GetSectionClip()
{
    FilterSectionClip section;
    const uint32_t axis = std::min(SectionData().axis.value, 2u);
    const int32_t size[3] = {nx, ny, nz};
    section.axis = static_cast<int32_t>(axis);
    // No slice yet: the position would divide by a size of 0.
    if (size[axis] <= 0) return section;
    const uint32_t mode = SectionData().clipping.value;
    section.mode = mode == 1 || mode == 2 ? static_cast<int32_t>(mode) : 0;
    // The layer is at most size - 1, so the position stays below 1: layer 99 of 100 gives 0.99.
    section.slicePosition = GetLayer() / size[axis];
    Parameter_cls* parameter = GetParameter();
    section.shown = SectionData().drawFrame.flag && parameter && parameter->IsVisible();
    return section;
}

void PovCrossSection_cls::ResizeSlice(int32_t columns, int32_t rows)
{
    // Freshly computed normals belong to a unit box. This must come before the early return: with
    // the same shape the arrays are refilled too, and an old stored size would make the next
    // rescaling use a wrong ratio.
    for (double& side : storedSize[0]) side = 1.0;
    if (columns == sliceColumns && rows == sliceRows) return;
    const auto shape = [&](auto& image) {
        image.clear();
        image.resize(static_cast<size_t>(rows));
        for (auto& row : image) row.resize(static_cast<size_t>(columns));
    };
    shape(slice);
    shape(normalX);
    shape(normalY);
    shape(normalZ);
    sliceColumns = columns;
    sliceRows = rows;
}

// No real shape has -1 columns, so the next ResizeSlice cannot take its early return and builds
// the arrays again.
void PovCrossSection_cls::DropSlice()
{
    slice.clear();
    normalX.clear();
    normalY.clear();
    normalZ.clear();
    sliceColumns = -1;
    sliceRows = -1;
}

// Returns true when the slice was taken again or dropped, false when the old one still holds or
// there is no volume.
bool PovCrossSection_cls::UpdateNormals(const uint8_t* voxels, const uint32_t dims[3])
{
    if (!voxels || !dims || dims[0] == 0 || dims[1] == 0 || dims[2] == 0) return false;
    const bool changed = list && list->IsChanged(GetFrameIndex(), GetFramePosition(), this);
    // The sizes are those of the block handed over: another frame may differ.
    const int32_t size[3] = {static_cast<int32_t>(std::min<uint32_t>(dims[0], INT32_MAX)),
                             static_cast<int32_t>(std::min<uint32_t>(dims[1], INT32_MAX)),
                             static_cast<int32_t>(std::min<uint32_t>(dims[2], INT32_MAX))};
    const bool resized = size[0] != nx || size[1] != ny || size[2] != nz;
    nx = size[0];
    ny = size[1];
    nz = size[2];
    const bool reload = DataReloadFlag && reloadSeen != DataReloadCount;
    const FrameDataKey key = GetShownDataKey();
    // The extractCount test forces the first extraction even if the key happens to equal its
    // initial value.
    if (!changed && !resized && !reload && key == extractedKey && extractCount > 0) return false;
    reloadSeen = DataReloadCount;
    extractedKey = key;

    const int axis = static_cast<int>(std::min(SectionData().axis.value, 2u));
    int32_t columns = 0, rows = 0;
    SliceShape(axis, size, columns, rows);
    // Counted before the thin-slice exit, so that dropping a slice changes the text of
    // AppendDrawState as well.
    ++extractCount;
    if (columns < 2 || rows < 2) {
        // One voxel thick across the slice: nothing to shade or draw.
        DropSlice();
        return true;
    }
    ResizeSlice(columns, rows);
    SetLayerRange(0, size[axis] - 1);
    const double* values = SectionData().GetValues();
    const double layer = values ? values[0] : 0.0;
    switch (axis) {
    case 0: ExtractSliceX(voxels, layer, slice); break;
    case 1: ExtractSliceY(voxels, layer, slice); break;
    default: ExtractSliceZ(voxels, layer, slice); break;
    }
    // The last argument is false for the y axis alone. There columns run along x and rows along z,
    // and x cross z points to -y; for the other two axes columns cross rows points along the
    // positive axis.
    CalcNormals(slice, normalX, normalY, normalZ, columns, rows, GetEmboss(), axis != 1);
    return true;
}

bool PovCrossSection_cls::UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3],
                                        const double scale[3])
{
    if (!textureData) return false;
    const bool changed = SetMappingParamsOf(*textureData, list ? list->GetDataPosition() : 0.0, offset, scale);
    // A mapping type other than 1 is committed even with unchanged parameters, but the return
    // value reports just the parameters.
    if (changed || textureData->mappingType.value != 1) CommitMappingParams(textureData);
    return changed;
}

// The pixels are not written out: extractCount stands for them, as it grows with each extraction.
void PovCrossSection_cls::AppendDrawState(std::string& out, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    const double* values = SectionData().GetValues();
    PovCrossSectionData_cls& data = SectionData();
    out += FormatC("xsec %d %d %d %d %d %d %d %d %u %u %d %d %d", extractCount, sliceColumns, sliceRows,
                   IsValid() ? 1 : 0, parameter && parameter->IsVisible() ? 1 : 0, nx, ny, nz, data.axis.value, data.clipping.value,
                   data.shade.flag ? 1 : 0, data.transNull.flag ? 1 : 0, data.drawFrame.flag ? 1 : 0);
    // 17 significant digits tell any two different doubles apart, so the smallest step of an
    // animated value shows.
    for (int k = 0; k < PovCrossSectionData_cls::kDimension; ++k) out += FormatC(" %.17g", values ? values[k] : 0.0);
    out += ';';
    out += data.WriteConfig().utf8_string();
}

// ---- registration

void RegisterCrossSectionKind()
{
    // The reader makes a settings record with starting values reserved, not an entry; CreateFilter
    // builds the entry from such a record.
    RegisterFilterBlockReader(kKindCrossSection, [](FilterParamList_cls& list) {
        return std::make_unique<PovCrossSectionData_cls>(&list, true);
    });
    // The return type is spelled out because the two branches return different unique_ptr types,
    // which a lambda could not deduce.
    RegisterFilterRowFactory(kKindCrossSection, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* section = dynamic_cast<PovCrossSection_cls*>(&entry))
            return std::make_unique<PovCrossSectionGUI_cls>(section);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
