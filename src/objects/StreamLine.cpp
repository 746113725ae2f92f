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
    linesBuiltSlots.Init(wxT("PovStreamLinesBuiltComp="), wxT("0 1 2"));
    linesBuiltLength.Init(wxT("PovStreamLinesBuiltLength="), wxT("200"));
    linesBuiltSeeds.Init(wxT("PovStreamLinesBuiltNumber="), wxT("40 40 40"));
    linesBuiltStep.Init(wxT("PovStreamLinesBuiltStep="), wxT("0.005"));
    linesBuiltRandom.Init(wxT("PovStreamLinesBuiltRandom="), wxT("0"));
    linesBuiltColourStep.Init(wxT("PovStreamLinesBuiltClrStep="), wxT("40"));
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
    if (linesBuilt.flag && builtSettingsKnown)
        built += linesBuiltSlots.ToLine() + linesBuiltLength.ToLine() + linesBuiltSeeds.ToLine() +
                 linesBuiltStep.ToLine() + linesBuiltRandom.ToLine() + linesBuiltColourStep.ToLine();
    return built + material.WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovStreamLineData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    linesBuilt.Parse(line.ToStdWstring());
    linesBuiltFrames.Parse(line.ToStdWstring());
    const std::wstring text = line.ToStdWstring();
    if (linesBuiltSeedMin.Parse(text) || linesBuiltSeedMax.Parse(text)) seedBoxKnown = true;
    for (ConfItem_cls* item : std::initializer_list<ConfItem_cls*>{&linesBuiltSlots, &linesBuiltLength, &linesBuiltSeeds,
                                                                   &linesBuiltStep, &linesBuiltRandom,
                                                                   &linesBuiltColourStep})
        if (item->Parse(text)) builtSettingsKnown = true;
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
    // What "Advanced Setting" takes (a 0 there is held to 1 as well): a
    // file asking for longer lines builds them as long as the dialog allows.
    HoldInRange(length.value, 1, kMaxStreamLength);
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
    // The built settings as the row's, which they were.
    for (int c = 0; c < 3; ++c)
        HoldInRange(linesBuiltSlots.values[c], 0, static_cast<int32_t>(kSlotChoices) - 1);
    HoldInRange(linesBuiltLength.value, 1, kMaxStreamLength);
    for (int axis = 0; axis < 3; ++axis) HoldInRange(linesBuiltSeeds.values[axis], 0, kMaxStreamSeedsPerAxis);
    HoldFinite(linesBuiltStep.value, defaults.stepFactor);
    HoldInRange(linesBuiltRandom.value, 0u, kSeedPlacements - 1);
    linesBuiltColourStep.value = std::max(linesBuiltColourStep.value, 1);
}

StreamBuildSettings PovStreamLineData_cls::GetRowBuildSettings() const
{
    StreamBuildSettings settings;
    for (int c = 0; c < 3; ++c) settings.slots[static_cast<size_t>(c)] = GetSlot(c);
    settings.length = length.value;
    for (int axis = 0; axis < 3; ++axis) settings.seedsPerAxis[axis] = seedsPerAxis.values[axis];
    settings.stepFactor = stepFactor.value;
    settings.random = random.value;
    settings.colourStep = colourStep.value;
    return settings;
}

StreamBuildSettings PovStreamLineData_cls::GetBuiltSettings() const
{
    if (!builtSettingsKnown) return GetRowBuildSettings();
    StreamBuildSettings settings;
    for (int c = 0; c < 3; ++c)
        settings.slots[static_cast<size_t>(c)] =
            static_cast<uint32_t>(std::clamp(linesBuiltSlots.values[c], 0, static_cast<int32_t>(kSlotChoices) - 1));
    settings.length = linesBuiltLength.value;
    for (int axis = 0; axis < 3; ++axis) settings.seedsPerAxis[axis] = linesBuiltSeeds.values[axis];
    settings.stepFactor = linesBuiltStep.value;
    settings.random = linesBuiltRandom.value;
    settings.colourStep = linesBuiltColourStep.value;
    return settings;
}

void PovStreamLineData_cls::SetBuiltSettings(const StreamBuildSettings& built)
{
    for (int c = 0; c < 3; ++c) linesBuiltSlots.values[c] = static_cast<int32_t>(built.slots[static_cast<size_t>(c)]);
    linesBuiltLength.value = built.length;
    for (int axis = 0; axis < 3; ++axis) linesBuiltSeeds.values[axis] = built.seedsPerAxis[axis];
    linesBuiltStep.value = AsSaved(built.stepFactor);
    linesBuiltRandom.value = built.random;
    linesBuiltColourStep.value = built.colourStep;
    builtSettingsKnown = true;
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
    // Lines of a file from before their settings were kept were built with
    // the row's settings.
    if (record->linesBuilt.flag && !record->builtSettingsKnown) record->SetBuiltSettings(record->GetRowBuildSettings());
    pendingBuild = record->linesBuilt.flag;
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindStreamLine), kKindStreamLine);
}

PovStreamLine_cls::~PovStreamLine_cls()
{
    // Late news of the construction finds no entry; the job stops and ends
    // before the arrays it writes go.
    alive.reset();
    job.reset();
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
    if (!forScene) SetStatusLater(why, 0);
    return false;
}

bool PovStreamLine_cls::ConstructStreams()
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) return Refuse(_("Streamlines: no data slots"));
    PovStreamLineData_cls& data = StreamData();
    data.ClampValues();
    const StreamBuildSettings shape = data.GetRowBuildSettings();
    return Construct(shape, VelocitySourceFrames(controller, shape.slots), false, false);
}

bool PovStreamLine_cls::Construct(const StreamBuildSettings& shape, const std::array<int32_t, 3>& frames,
                                  bool inBuiltBox, bool wait)
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) return Refuse(_("Streamlines: no data slots"));
    const VelocitySources sources = GatherVelocitySourcesAt(controller, shape.slots, frames);
    for (int c = 1; c < 3; ++c)
        for (int axis = 0; axis < 3; ++axis)
            if (sources.sizes[c][axis] != sources.sizes[0][axis])
                return Refuse(_("Streamlines: the velocity components differ in size"));
    BuildOrigin origin;
    origin.frames = frames;
    origin.generations = sources.generations;
    return StartJob(sources.blocks, sources.sizes[0], shape, inBuiltBox, GetFilterThreadCount(), &origin, wait);
}

bool PovStreamLine_cls::ConstructStreams(const uint8_t* const components[3], const uint32_t size[3], int threads)
{
    PovStreamLineData_cls& data = StreamData();
    data.ClampValues();
    return StartJob(components, size, data.GetRowBuildSettings(), false, threads, nullptr, true);
}

bool PovStreamLine_cls::StartJob(const uint8_t* const blocks[3], const uint32_t size[3],
                                 const StreamBuildSettings& shape, bool inBuiltBox, int threads,
                                 const BuildOrigin* origin, bool wait)
{
    for (int c = 0; c < 3; ++c)
        if (!blocks[c]) return Refuse(_("Streamlines: a velocity component has no data yet"));
    for (int axis = 0; axis < 3; ++axis)
        if (size[axis] < 2 || size[axis] > static_cast<uint32_t>(INT32_MAX))
            return Refuse(_("Streamlines: a velocity component needs 2 or more voxels on each axis"));
    const wxString noRoom = _("Streamlines: the lines do not fit in memory");
    if (!StreamLineArrays::Fits(shape.length, shape.seedsPerAxis, shape.colourStep)) {
        if (!forScene) ShowMessageBoxStyled(nullptr, _("Error!"), noRoom, wxOK | wxICON_ERROR);
        return Refuse(noRoom);
    }

    // A construction still running is given up; its arrays serve this one.
    const bool hadLines = arrays.GetSeedCount() > 0;
    StreamLineArrays lines;
    bool whole = true;
    if (job) {
        job->Cancel();
        job->Wait();
        lines = std::move(job->Arrays());
        job.reset();
        whole = false;
    } else {
        lines = std::move(arrays);
    }
    const StreamLineArrays::AllocateResult allocation =
        lines.Allocate(shape.length, shape.seedsPerAxis, shape.colourStep);
    if (allocation != StreamLineArrays::kReused && allocation != StreamLineArrays::kAllocated) {
        // The old lines stay when they were whole; the half-built ones of a
        // construction given up are none, and a saved project says so.
        if (whole) arrays = std::move(lines);
        else StreamData().linesBuilt.flag = false;
        if (!forScene) ShowMessageBoxStyled(nullptr, _("Error!"), noRoom, wxOK | wxICON_ERROR);
        return Refuse(noRoom);
    }

    // What the lines are built of and with, as a project keeps it.
    PovStreamLineData_cls& data = StreamData();
    data.SetBuiltSettings(shape);
    const StreamBuildSettings built = data.GetBuiltSettings();
    fromSlots = origin != nullptr;
    if (origin) {
        data.linesBuilt.flag = true;
        for (int c = 0; c < 3; ++c) data.linesBuiltFrames.values[c] = origin->frames[static_cast<size_t>(c)];
        builtGenerations = origin->generations;
    }
    pendingBuild = false;

    nx = static_cast<int32_t>(size[0]);
    ny = static_cast<int32_t>(size[1]);
    nz = static_cast<int32_t>(size[2]);
    PlaceSeeds(lines, inBuiltBox);
    StreamField field;
    field.size[0] = nx;
    field.size[1] = ny;
    field.size[2] = nz;
    for (int axis = 0; axis < 3; ++axis) field.scale[axis] = VelocityScale(built.stepFactor, BoxHalfExtents[axis]);
    field.length = lines.GetLength();

    // The news of the workers reaches the GUI thread; an entry gone or a
    // later construction by then takes none of it.
    const uint64_t serial = ++buildSerial;
    const int32_t lineCount = lines.GetSeedCount();
    const std::weak_ptr<bool> entryAlive = alive;
    const auto progressed = [this, entryAlive, serial, lineCount](int percent) {
        CallAfterOnGui([this, entryAlive, serial, lineCount, percent] {
            if (!entryAlive.lock() || serial != buildSerial || !job) return;
            SetStatusLater(wxString::Format(_("Streamlines: building %d lines, %d %%"), lineCount, percent), 0);
        });
    };
    const auto finished = [this, entryAlive, serial] {
        CallAfterOnGui([this, entryAlive, serial] {
            if (entryAlive.lock() && serial == buildSerial && job) FinishBuild();
        });
    };
    // A construction waited for here is taken here: it hands nothing on.
    job = wait ? std::make_unique<StreamBuildJob>(blocks, field, std::move(lines), threads, nullptr, nullptr)
               : std::make_unique<StreamBuildJob>(blocks, field, std::move(lines), threads, progressed, finished);
    constructionMessage.clear();
    // The old lines are no longer drawn.
    rebuild = true;
    ++constructions;
    if (hadLines) PostRefresh();
    if (wait) WaitForBuild();
    else SetStatusLater(wxString::Format(_("Streamlines: building %d lines"), lineCount), 0);
    return true;
}

void PovStreamLine_cls::WaitForBuild()
{
    if (job) FinishBuild();
}

void PovStreamLine_cls::FinishBuild()
{
    std::unique_ptr<StreamBuildJob> done = std::move(job);
    done->Wait();
    arrays = std::move(done->Arrays());
    done.reset();
    // Says what this construction did: a refusal shown before is no longer
    // true. An export that waited for it tells its own outcome.
    if (!forScene) SetStatusLater(wxString::Format(_("Streamlines: %d lines built"), arrays.GetSeedCount()), 0);
    rebuild = true;
    ++constructions;
    PostRefresh();
}

std::array<int32_t, 3> PovStreamLine_cls::BuiltFrames()
{
    const PovStreamLineData_cls& data = StreamData();
    return {data.linesBuiltFrames.values[0], data.linesBuiltFrames.values[1], data.linesBuiltFrames.values[2]};
}

bool PovStreamLine_cls::NeedsBuild()
{
    if (pendingBuild) return true;
    if (!fromSlots) return false;
    const std::array<uint64_t, 3> now =
        VelocitySourceGenerations(GetFilterGlobals().dataController, StreamData().GetBuiltSettings().slots);
    // Lines of data the slots no longer hold are integrated again.
    if (now != builtGenerations) pendingBuild = true;
    return pendingBuild;
}

bool PovStreamLine_cls::HoldsLinesOfShownData()
{
    if (job) {
        // Taken as soon as anyone looks: the turn of the loop that would
        // take it may come late while the views paint one after another.
        if (!job->IsDone()) return false;
        FinishBuild();
    }
    if (!NeedsBuild()) return true;
    ScheduleBuild();
    return false;
}

void PovStreamLine_cls::ScheduleBuild()
{
    if (buildScheduled) return;
    buildScheduled = true;
    const std::weak_ptr<bool> entryAlive = alive;
    CallAfterOnGui([this, entryAlive] {
        if (!entryAlive.lock()) return;
        buildScheduled = false;
        BuildAsked(false, false);
    });
}

void PovStreamLine_cls::BuildAsked(bool now, bool wait)
{
    if (job || !pendingBuild) return;
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) return;
    const StreamBuildSettings built = StreamData().GetBuiltSettings();
    const std::array<uint64_t, 3> generations = VelocitySourceGenerations(controller, built.slots);
    if (!now) {
        // Tried once per change of the data, so that lines that cannot be
        // built (and said why) are not tried again at every paint.
        if (tried && generations == triedGenerations) return;
        // Until the slots hold their data and the views have read their
        // frames, in slices that keep the window answering; QuickShow reads
        // none for the views.
        for (uint32_t slot : built.slots) {
            DF3Seq_cls& data = controller->GetSlot(static_cast<int32_t>(slot));
            if (data.GetSequences().empty()) return;
            const DF3Frame_cls& frame = data.GetCurrentFrame();
            if (!controller->IsQuickShow() && frame.IsUsable() && !frame.HoldsCurrentVoxels()) return;
        }
    }
    tried = true;
    triedGenerations = generations;
    // A refusal says why, as the button's does.
    Construct(built, BuiltFrames(), true, wait);
}

int PovStreamLine_cls::StartReadyForScene()
{
    if (!IsValid()) return -1;
    if (!job) {
        if (!NeedsBuild()) return -1;
        // Refused, it is told by MakeReadyForScene, in the export's words.
        forScene = true;
        BuildAsked(true, false);
        forScene = false;
        if (!job) return -1;
    }
    return job->IsDone() ? -1 : job->Percent();
}

bool PovStreamLine_cls::MakeReadyForScene(wxString& why)
{
    if (!IsValid()) return true;
    // The export tells what is missing in its own words, after its own text.
    forScene = true;
    WaitForBuild();
    if (NeedsBuild()) BuildAsked(true, true);
    forScene = false;
    if (!StreamData().linesBuilt.flag || !NeedsBuild()) return true;
    why = constructionMessage.empty() ? wxString(_("Streamlines: the velocity components hold no data")) : constructionMessage;
    return false;
}

void PovStreamLine_cls::SlotDataClosed(int32_t slot)
{
    if (!job || !fromSlots) return;
    const StreamBuildSettings built = StreamData().GetBuiltSettings();
    if (std::find(built.slots.begin(), built.slots.end(), static_cast<uint32_t>(slot)) == built.slots.end()) return;
    // The lines would be of data no slot holds: the construction is given
    // up (its workers end their group of lines), and its arrays, which may
    // be gigabytes, go. A project saved now still says what the lines were
    // built from, and they are built again once that data is open.
    std::unique_ptr<StreamBuildJob> stopped = std::move(job);
    stopped->Cancel();
    stopped->Wait();
    stopped.reset();
    arrays = StreamLineArrays();
    ++buildSerial;
    pendingBuild = true;
    rebuild = true;
    ++constructions;
    constructionMessage = wxString::Format(_("Streamlines: the construction stopped: Data%d was closed"), slot);
    SetStatusLater(constructionMessage, 0);
    PostRefresh();
}

bool PovStreamLine_cls::AllocateStreams(int32_t length, const int32_t perAxis[3], int32_t colourPeriod)
{
    const StreamLineArrays::AllocateResult result = arrays.Allocate(length, perAxis, colourPeriod);
    return result == StreamLineArrays::kReused || result == StreamLineArrays::kAllocated;
}

void PovStreamLine_cls::PlaceSeeds(StreamLineArrays& into, bool inBuiltBox)
{
    PovStreamLineData_cls& data = StreamData();
    if (!inBuiltBox || !data.seedBoxKnown) {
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
    for (int axis = 0; axis < 3; ++axis) perAxis[axis] = into.GetPerAxis(axis);
    const int32_t grid[3] = {nx, ny, nz};
    PlaceStreamSeeds(min, max, perAxis, grid, data.GetBuiltSettings().random == 1, into.seedX.data(),
                     into.seedY.data(), into.seedZ.data(), into.phase.data());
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
