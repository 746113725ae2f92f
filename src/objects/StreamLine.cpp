#include "objects/StreamLine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "objects/StreamLineGUI.h"
#include "objects/VelocitySources.h"
#include "povray/PovSceneLink.h"

namespace {

template <typename Item, typename Value> void HoldWithin(Item& item, Value low, Value high)
{
    item.value = std::clamp(item.value, low, high);
}

// The velocity scale of an axis: the step factor over the data box's half
// extent, an empty extent counting as 1 (as the mapping box does).
float VelocityScale(float stepFactor, double halfExtent)
{
    const double h = halfExtent > 0.0 ? halfExtent : 1.0;
    const double k = static_cast<double>(stepFactor) / h;
    // A float cannot hold more; converting a larger double is undefined.
    if (k > FLT_MAX) return FLT_MAX;
    if (k < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(k);
}

// A box coordinate as a project holds it: written with "%f" and read back
// as the settings reader reads it.
float AsSaved(double value)
{
    std::istringstream text(FormatC("%f", static_cast<double>(static_cast<float>(value))));
    text.imbue(std::locale::classic());
    float read = 0.0f;
    text >> read;
    return read;
}

} // namespace

// ---- settings

PovStreamLineData_cls::PovStreamLineData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindStreamLine)
{
    RegisterItems();
    items.useDefaults = false;
    linesBuilt.Init(wxT("PovStreamLinesBuilt="), wxT("0"));
    linesBuiltFrames.Init(wxT("PovStreamLinesBuiltFrames="), wxT("0 0 0"));
    linesBuiltSeedMin.Init(wxT("PovStreamLinesSeedMin="), wxT("0 0 0"));
    linesBuiltSeedMax.Init(wxT("PovStreamLinesSeedMax="), wxT("1 1 1"));
    if (useDefaults) {
        // A fresh entry's points are 3 pixels wide; an existing one keeps its keys.
        const double defaults[3] = {1.0, 1.0, 3.0};
        ReserveParameter(defaults);
    }
}

void PovStreamLineData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&compX, wxT("PovStreamLineCompX="), wxT("0"));
    items.Add(&compY, wxT("PovStreamLineCompY="), wxT("1"));
    items.Add(&compZ, wxT("PovStreamLineCompZ="), wxT("2"));
    items.Add(&lineWidth, wxT("PovStreamLineWidthIn="), wxT("1"));
    items.Add(&showPoints, wxT("PovStreamShowPoints="), wxT("0"));
    items.Add(&pointNumber, wxT("PovStreamPointNum="), wxT("1"));
    items.Add(&pointColour, wxT("PovStreamPointColor="), wxT("1 0.5 0.5"));
    items.Add(&intensity, wxT("PovStreamLineIntensityIn="), wxT("3"));
    items.Add(&length, wxT("PovStreamLength="), wxT("200"));
    items.Add(&skip, wxT("PovStreamSkip="), wxT("2"));
    items.Add(&stepFactor, wxT("PovStreamStepFactor="), wxT("0.005"));
    items.Add(&colourStep, wxT("PovStreamClrStep="), wxT("40"));
    items.Add(&animation, wxT("PovStreamAnimation="), wxT("0"));
    items.Add(&pointType, wxT("PovStreamPointType="), wxT("0"));
    items.Add(&random, wxT("PovStreamRandom="), wxT("0"));
    items.Add(&initAnimation, wxT("PovStreamInitAnim="), wxT("0"));
    items.Add(&seedsPerAxis, wxT("PovStreamLineNumber="), wxT("40 40 40"));
}

wxString PovStreamLineData_cls::WriteParameter()
{
    // Only a built entry says so: the block of one never built stays as it was.
    wxString built = linesBuilt.flag ? linesBuilt.ToLine() + linesBuiltFrames.ToLine() : wxString();
    if (linesBuilt.flag && seedBoxKnown) built += linesBuiltSeedMin.ToLine() + linesBuiltSeedMax.ToLine();
    return built + material.WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovStreamLineData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    linesBuilt.Parse(line.ToStdWstring());
    linesBuiltFrames.Parse(line.ToStdWstring());
    if (linesBuiltSeedMin.Parse(line.ToStdWstring()) || linesBuiltSeedMax.Parse(line.ToStdWstring()))
        seedBoxKnown = true;
    material.ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

void PovStreamLineData_cls::ClampValues()
{
    ClampSlots();
    HoldWithin(intensity, 0u, kIntensityLevels - 1);
    HoldWithin(animation, 0u, kAnimationChoices - 1);
    HoldWithin(pointType, 0u, kPointTypeChoices - 1);
    HoldWithin(random, 0u, kSeedPlacements - 1);
    HoldWithin(length, 1, kMaxStreamLength);
    // Both divide.
    colourStep.value = std::max(colourStep.value, 1);
    skip.value = std::max(skip.value, 1);
    // What the row's point density slider and field take.
    HoldInRange(pointNumber.value, 0, kMostPointNumber);
    for (int axis = 0; axis < 3; ++axis)
        seedsPerAxis.values[axis] = std::clamp(seedsPerAxis.values[axis], 0, kMaxStreamSeedsPerAxis);
    const StreamLineEditable defaults;
    HoldFinite(stepFactor.value, defaults.stepFactor);
    HoldFinite(lineWidth.value, kDefaultLineWidth);
    for (int c = 0; c < 3; ++c) HoldFinite(pointColour.values[c], defaults.pointColour[c]);
    for (int c = 0; c < 3; ++c)
        linesBuiltFrames.values[c] = std::clamp(linesBuiltFrames.values[c], 0, DF3Seq_cls::kMaxFrames - 1);
    for (int axis = 0; axis < 3; ++axis) {
        HoldInRange(linesBuiltSeedMin.values[axis], 0.0, 1.0, 0.0);
        HoldInRange(linesBuiltSeedMax.values[axis], 0.0, 1.0, 1.0);
    }
}

FilterBase_cls* PovStreamLineData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<PovStreamLine_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovStreamLineData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                             int32_t index) const
{
    return std::make_unique<ComPovStreamLineParamAdd_cls>(&list, index, this);
}

// ---- entry

PovStreamLine_cls::PovStreamLine_cls(FilterParamList_cls* owner, const PovStreamLineData_cls* given)
    : FilterWithParameter_cls(owner)
{
    auto record = std::make_unique<PovStreamLineData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    record->ClampValues();
    record->material.LinkAlphaParameter(this, 0);
    buildWhenDataIsRead = record->linesBuilt.flag;
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindStreamLine), kKindStreamLine);
}

PovStreamLine_cls::~PovStreamLine_cls()
{
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    if (controller && settings && controller->GetTarget() == &StreamData().material)
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovStreamLine_cls::ReserveStatic(int32_t slot)
{
    FilterWithParameterData_cls::ReserveStatic(kKindStreamLine, slot);
}

void PovStreamLine_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
}

bool PovStreamLine_cls::Refuse(const wxString& why)
{
    constructionMessage = why;
    SetStatusLater(why, 0);
    return false;
}

bool PovStreamLine_cls::ConstructStreams()
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) return Refuse(_("Streamlines: no data slots"));
    return ConstructStreamsAt(VelocitySourceFrames(controller, StreamData()));
}

bool PovStreamLine_cls::ConstructStreamsAt(const std::array<int32_t, 3>& frames, bool inBuiltBox)
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) return Refuse(_("Streamlines: no data slots"));
    const VelocitySources sources = GatherVelocitySourcesAt(controller, StreamData(), frames);
    for (int c = 1; c < 3; ++c)
        for (int axis = 0; axis < 3; ++axis)
            if (sources.sizes[c][axis] != sources.sizes[0][axis])
                return Refuse(_("Streamlines: the velocity components differ in size"));
    seedInBuiltBox = inBuiltBox;
    const bool constructed = ConstructStreams(sources.blocks, sources.sizes[0], GetFilterThreadCount());
    seedInBuiltBox = false;
    if (!constructed) return false;
    builtGenerations = sources.generations;
    fromSlots = true;
    buildWhenDataIsRead = false;
    PovStreamLineData_cls& data = StreamData();
    data.linesBuilt.flag = true;
    for (int c = 0; c < 3; ++c) data.linesBuiltFrames.values[c] = frames[static_cast<size_t>(c)];
    return true;
}

std::array<int32_t, 3> PovStreamLine_cls::BuiltFrames()
{
    const PovStreamLineData_cls& data = StreamData();
    return {data.linesBuiltFrames.values[0], data.linesBuiltFrames.values[1], data.linesBuiltFrames.values[2]};
}

bool PovStreamLine_cls::HoldsLinesOfShownData()
{
    if (buildWhenDataIsRead) {
        // Until every component holds its data as read, no line is of it.
        const VelocitySources sources = GatherVelocitySources(GetFilterGlobals().dataController, StreamData());
        for (const uint8_t* block : sources.blocks)
            if (!block) return false;
        buildWhenDataIsRead = false;
        triedGenerations = sources.generations;
        // A refusal (components of different sizes) says why, as the button's does.
        ConstructStreamsAt(BuiltFrames(), true);
    }
    if (!fromSlots) return true;
    const std::array<uint64_t, 3> now = VelocitySourceGenerations(GetFilterGlobals().dataController, StreamData());
    if (now == builtGenerations) return true;
    // Integrated once per change of the data, so a construction that fails
    // (and says so) is not tried again at every paint.
    if (now != triedGenerations) {
        triedGenerations = now;
        ConstructStreamsAt(BuiltFrames(), true);
    }
    return fromSlots && now == builtGenerations;
}

bool PovStreamLine_cls::ConstructStreams(const uint8_t* const components[3], const uint32_t size[3], int threads)
{
    for (int c = 0; c < 3; ++c)
        if (!components[c]) return Refuse(_("Streamlines: a velocity component has no data yet"));
    for (int axis = 0; axis < 3; ++axis)
        if (size[axis] < 2 || size[axis] > static_cast<uint32_t>(INT32_MAX))
            return Refuse(_("Streamlines: a velocity component needs 2 or more voxels on each axis"));
    PovStreamLineData_cls& data = StreamData();
    data.ClampValues();
    if (!AllocateStreams(data.length.value, data.seedsPerAxis.values, data.colourStep.value)) {
        const wxString why = _("Streamlines: the lines do not fit in memory");
        ShowMessageBoxStyled(nullptr, _("Error!"), why, wxOK | wxICON_ERROR);
        return Refuse(why);
    }
    nx = static_cast<int32_t>(size[0]);
    ny = static_cast<int32_t>(size[1]);
    nz = static_cast<int32_t>(size[2]);
    PlaceSeeds();

    StreamField field;
    for (int c = 0; c < 3; ++c) field.components[c] = components[c];
    field.size[0] = nx;
    field.size[1] = ny;
    field.size[2] = nz;
    for (int axis = 0; axis < 3; ++axis) field.scale[axis] = VelocityScale(data.stepFactor.value, BoxHalfExtents[axis]);
    field.length = arrays.GetLength();
    arrays.Integrate(field, threads);

    constructionMessage.clear();
    // Says what this construction did: a refusal shown before is no longer true.
    SetStatusLater(wxString::Format(_("Streamlines: %d lines built"), arrays.GetSeedCount()), 0);
    rebuild = true;
    ++constructions;
    fromSlots = false;
    PostRefresh();
    return true;
}

bool PovStreamLine_cls::AllocateStreams(int32_t length, const int32_t perAxis[3], int32_t colourPeriod)
{
    const StreamLineArrays::AllocateResult result = arrays.Allocate(length, perAxis, colourPeriod);
    return result == StreamLineArrays::kReused || result == StreamLineArrays::kAllocated;
}

void PovStreamLine_cls::PlaceSeeds()
{
    PovStreamLineData_cls& data = StreamData();
    if (!seedInBuiltBox || !data.seedBoxKnown) {
        double clipMin[3] = {0.0, 0.0, 0.0};
        double clipMax[3] = {1.0, 1.0, 1.0};
        GetClipRange(clipMin, clipMax, GetFilterName() + wxT("_Root"));
        for (int axis = 0; axis < 3; ++axis) {
            data.linesBuiltSeedMin.values[axis] = AsSaved(clipMin[axis]);
            data.linesBuiltSeedMax.values[axis] = AsSaved(clipMax[axis]);
        }
        data.seedBoxKnown = true;
    }
    // The box as a project holds it, so that the lines integrated again
    // from a file start exactly where these start.
    double min[3], max[3];
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = data.linesBuiltSeedMin.values[axis];
        max[axis] = data.linesBuiltSeedMax.values[axis];
    }
    int32_t perAxis[3];
    for (int axis = 0; axis < 3; ++axis) perAxis[axis] = arrays.GetPerAxis(axis);
    const int32_t grid[3] = {nx, ny, nz};
    PlaceStreamSeeds(min, max, perAxis, grid, StreamData().random.value == 1, arrays.seedX.data(),
                     arrays.seedY.data(), arrays.seedZ.data(), arrays.phase.data());
}

void RegisterStreamLineKind()
{
    // The record is bound to the list's slot and reserves its parameter,
    // which the block's parameter lines then fill.
    RegisterFilterBlockReader(kKindStreamLine, [](FilterParamList_cls& list) {
        return std::make_unique<PovStreamLineData_cls>(&list, true);
    });
    RegisterFilterRowFactory(kKindStreamLine, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* stream = dynamic_cast<PovStreamLine_cls*>(&entry)) return std::make_unique<PovStreamLineGUI_cls>(stream);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
