/*
 * Measures the density-weighted centroid and mean voxel value of a volume's clipped region, frame
 * by frame, and shows them as a cross and as text. Results enter through Compute, which fills the
 * current result and two tables indexed by frame. Drawing a frame then copies its table entries
 * back into the current result, together with the centre and size of the data box. UpdateDisplay
 * formats its text from that current state, so the text follows the frame measured or drawn last.
 * The row holds no results and asks its owner for new text.
 */
#include "filters/FilterCenterOfMass.h"

#include <GL/gl.h>
#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "core/SlotServices.h"
#include "filters/CenterOfMassPasses.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kCenterRowLabelWidth = 65;
constexpr int32_t kCenterRowControlWidth = 108;
// The same command slot that BuildRow registers as button 0, which OnButton0 answers.
constexpr int kUpdateCommand = FilterGUI_cls::kFirstButtonCommand;
// Half the arms of the cross, in units of the data box.
constexpr double kCrossArm = 0.03;

// The labels are translated once, on the first call, and their order must match the kType values,
// since the choice writes its index into the type.
const wxString* CenterOfMassTypeChoices()
{
    // The choice box keeps the pointer.
    static const wxString choices[2] = {_("[0-1] Coord."), _("Display Coord.")};
    return choices;
}

// The callback receives just a window, so the entry is found through the row registered for that
// panel. A null panel, an unknown one or a row of another kind ends in a null owner and does
// nothing.
void UpdateCenterOfMassOfPanel(wxWindow* panel)
{
    FilterGUI_cls* row = panel ? FilterGUI_cls::FindByPanel(panel) : nullptr;
    if (auto* owner = row ? dynamic_cast<FilterCenterOfMass_cls*>(row->GetEntry()) : nullptr) owner->UpdateDisplay();
}

// The trailing newline puts the mean, appended by UpdateDisplay, on the second line.
std::string CentroidLine(const double c[3]) { return FormatC("<%0.5f, %0.5f, %0.5f>\n", c[0], c[1], c[2]); }

} // namespace

// ---- settings

FilterCenterOfMassData_cls::FilterCenterOfMassData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

void FilterCenterOfMassData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&type, wxT("CenterOfMassType="), wxT("0"));
}

FilterBase_cls* FilterCenterOfMassData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The new entry copies these settings in its constructor, and the list takes over its
    // ownership.
    return list.Insert(index, std::make_unique<FilterCenterOfMass_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> FilterCenterOfMassData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                                 int32_t index) const
{
    return std::make_unique<ComCenterOfMassParamAdd_cls>(&list, index, this);
}

// ---- entry

FilterCenterOfMass_cls::FilterCenterOfMass_cls(FilterParamList_cls* list, const FilterCenterOfMassData_cls* settings)
    : FilterBase_cls(list), displayText(wxT("<-0.00000, -0.00000, -0.00000>\nNone"))
{
    if (settings) data = *settings;
    InitName(list, GetFilterDisplayName(kKindCenterOfMass), kKindCenterOfMass);
    SetRow(std::make_unique<FilterCenterOfMassGUI_cls>(this));
}

void FilterCenterOfMass_cls::ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame,
                                             bool currentFrame)
{
    // Leaving before the generation check means that a pass over another frame neither clears the
    // tables nor writes to them.
    if (!currentFrame) return;
    const uint64_t generation = GetShownDataKey().generation;
    // Frame numbers of older data would otherwise mix with the new ones. Both tables are cleared
    // together because they share one index.
    if (generation != tableGeneration) {
        centroids.clear();
        densities.clear();
        tableGeneration = generation;
    }
    Compute(sceneFrame, input, dims);
}

void FilterCenterOfMass_cls::Compute(int32_t frame, const uint8_t* volume, const uint32_t dims[3])
{
    // Leaves the tables and the current result as they were.
    if (!data.IsValid() || !volume) return;
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    // Starts from the unit box and lets the clipping entries aimed at this entry's name narrow it.
    // Without a list the whole volume is measured.
    if (list) list->GetClipRange(data.GetName(), min, max, true, wxString(), nullptr);
    CenterOfMassResult result;
    {
        FilterBusyScope busy;
        result = MeasureCenterOfMass(volume, dims, CenterOfMassRegionOf(min, max, dims), GetFilterThreadCount());
    }
    // The current result is set before the frame test, so a negative frame still updates it.
    std::copy(result.centroid, result.centroid + 3, currentCentroid);
    currentMean = result.mean;
    if (frame < 0) return;
    const auto at = static_cast<size_t>(frame);
    // Growing to frame 4 from empty tables gives length 5, with frames 0 to 3 reading zero until
    // they are measured. The tables never shrink here, so going back to an earlier frame keeps the
    // later ones.
    if (centroids.size() <= at) {
        centroids.resize(at + 1, {0.0, 0.0, 0.0});
        densities.resize(at + 1, 0.0);
    }
    centroids[at] = {result.centroid[0], result.centroid[1], result.centroid[2]};
    densities[at] = result.mean;
}

std::array<double, 3> FilterCenterOfMass_cls::GetCentroid(int32_t frame) const
{
    if (frame < 0 || static_cast<size_t>(frame) >= centroids.size()) return {0.0, 0.0, 0.0};
    return centroids[static_cast<size_t>(frame)];
}

double FilterCenterOfMass_cls::GetMeanValue(int32_t frame) const
{
    if (frame < 0 || static_cast<size_t>(frame) >= densities.size()) return 0.0;
    return densities[static_cast<size_t>(frame)];
}

void FilterCenterOfMass_cls::DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame)
{
    const double size[3] = {args.extent[0], args.extent[1], args.extent[2]};
    DrawCross(sceneFrame, args.centre, size);
}

void FilterCenterOfMass_cls::DrawCross(int32_t frame, const double centre[3], const double size[3])
{
    const std::array<double, 3> c = GetCentroid(frame);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glColor4d(0.5, 1.0, 1.0, 1.0);
    // Centroids run from 0 to 1 with the origin at a corner, while the drawing box is centred on
    // the origin. A centroid of 0.5 on each axis therefore lands at 0.
    glTranslated(-0.5, -0.5, -0.5);
    glBegin(GL_LINES);
    // Each line reaches 0.03 to both sides, so a centroid x of 0.5 is drawn from 0.47 to 0.53.
    glVertex3d(c[0] - kCrossArm, c[1], c[2]);
    glVertex3d(c[0] + kCrossArm, c[1], c[2]);
    glVertex3d(c[0], c[1] - kCrossArm, c[2]);
    glVertex3d(c[0], c[1] + kCrossArm, c[2]);
    glVertex3d(c[0], c[1], c[2] - kCrossArm);
    glVertex3d(c[0], c[1], c[2] + kCrossArm);
    glEnd();
    glPopMatrix();
    // Done after the pop, as it touches no GL state and just records what the text needs.
    MakeFrameCurrent(frame, centre, size);
}

void FilterCenterOfMass_cls::MakeFrameCurrent(int32_t frame, const double centre[3], const double size[3])
{
    // A frame outside the tables makes the zero centroid and a zero mean current.
    const std::array<double, 3> c = GetCentroid(frame);
    std::copy(c.begin(), c.end(), currentCentroid);
    currentMean = GetMeanValue(frame);
    std::copy(centre, centre + 3, displayCentre);
    std::copy(size, size + 3, displaySize);
}

void FilterCenterOfMass_cls::UpdateDisplay()
{
    // While a calculation runs the current result is not read; the text says so until the next
    // call.
    if (FilterBusyFlag.load() != 0) {
        displayText = _("now calculating...");
        if (row) row->UpdateAllControls(true);
        return;
    }
    // Turns unit-cube positions into scene coordinates around the box's centre: 0.75 with size 200
    // and centre 10 gives 0.25 * 200 + 10 = 60. Before the first draw size and centre are zero, so
    // this gives 0 on each axis.
    double shown[3];
    for (int axis = 0; axis < 3; ++axis)
        shown[axis] = (currentCentroid[axis] - 0.5) * displaySize[axis] + displayCentre[axis];
    // Voxels are 8-bit, so 255 is full density: a mean of 51 reads "51.00 (20.000%)".
    const std::string mean = FormatC("%0.2f (%0.3f%%)", currentMean, currentMean / 255.0 * 100.0);
    if (data.type.value == FilterCenterOfMassData_cls::kTypeNormalised)
        displayText = wxString::FromUTF8(CentroidLine(currentCentroid) + mean);
    else if (data.type.value == FilterCenterOfMassData_cls::kTypeDisplay)
        displayText = wxString::FromUTF8(CentroidLine(shown) + mean);
    if (row) {
        // The new text goes to the controls first, then UpdateControls lays out the panel around
        // it.
        row->UpdateAllControls(true);
        row->UpdateControls();
    }
}

// ---- row

FilterCenterOfMassGUI_cls::FilterCenterOfMassGUI_cls(FilterCenterOfMass_cls* owner)
    : FilterGUI_cls(owner), centerOfMass(owner)
{
}

void FilterCenterOfMassGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->labelWidth = kCenterRowLabelWidth;
    panel->controlWidth = kCenterRowControlWidth;
    // The group size of 2 covers the choice and the button added next, which leaves the text label
    // on a line of its own.
    panel->AddGroup(&firstGroupSize, wxString());
    // The setting is stored unsigned; the choice writes the same 32 bits.
    typeItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&centerOfMass->GetCenterData().type.value), 2,
                                    CenterOfMassTypeChoices(), wxString());
    const int32_t updateItem = panel->AddButtonItem(kUpdateCommand, _("Update"));
    // The label is tied to the owner's string, so UpdateDisplay changes that string and then
    // refreshes the controls.
    textItem = panel->AddItem(Item::kLabel, centerOfMass->DisplayTextVariable(), wxString());
    panel->Realize(rowSizer, true, index);
    // The index returned by AddButtonItem finds the control, which is looked up after Realize; a
    // null one is not registered.
    if (wxWindow* button = panel->items[updateItem].control) SetButton(0, button);
    panel->AddCallback([](void* window, void*) { UpdateCenterOfMassOfPanel(static_cast<wxWindow*>(window)); },
                       MultiNumericalInputsBase_cls::kChoiceChanged);
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

void FilterCenterOfMassGUI_cls::OnButton0() { centerOfMass->UpdateDisplay(); }
