// The "Volume" and "Isosurface" tabs: panels over the settings that all
// volume media and all isosurfaces share, and their show rules.
#include <wx/intl.h>
#include <wx/window.h>

#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPageRows.h"
#include "povray/PovVolumeCommon.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using Item = NumericalInputItem_cls;

// The choice boxes keep pointers to their texts, so the tables live as long
// as the program; POV-Ray's own words stay untranslated.
const wxString* InterpolateChoices() {
    static const wxString texts[] = {wxT("0: None"), wxT("1: Tri-Linear"), wxT("2: Tri-Cubic")};
    return texts;
}

const wxString* SamplingChoices() {
    // The numbering starts at 1, and UpdateVisibility tests for 3, so the order and the leading
    // digits must stay in step with the stored values.
    static const wxString texts[] = {wxT("1: Random"), wxT("2: Evenly"), wxT("3: Adaptive")};
    return texts;
}

const wxString* IsosurfaceTypeChoices() {
    // The order follows the OutputType values 0 to 2. The table is filled on the first call, so
    // the translated entry keeps the language in use at that moment.
    static const wxString texts[] = {_("Link to .df3"), wxT("Link to *.pov (Mesh2)"), wxT("Pack in pov")};
    return texts;
}

const wxString* GradientChoices() {
    static const wxString texts[] = {wxT("static"), wxT("dynamic")};
    return texts;
}

// Puts the tip on a group's label or on any other item's control. A negative index or a missing
// window is skipped silently, so a tip can be absent without an error.
void SetMethodTip(MultiNumericalInputsPanel_cls& panel, int32_t index, const wxString& tip) {
    if (index < 0)
        return;
    const Item& item = panel.items[index];
    wxWindow* window = item.type == Item::kGroup ? static_cast<wxWindow*>(item.labelWindow) : item.control;
    if (window)
        window->SetToolTip(tip);
}

} // namespace

void PovVolumePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    // The shared setting decides, not the control: method 3 shows the threshold row and hides the
    // intervals, while 1 and 2 do the reverse.
    const bool adaptive = GetPovVolumeCommon().samplingMethod.value == 3;
    if (aaRow >= 0)
        panel->ShowItem(aaRow, adaptive);
    if (intervalsField >= 0)
        panel->ShowItem(intervalsField, !adaptive);
    EndUpdate();
}

void PovVolumePage_cls::OnChoice(int controlId) {
    // The interpolation choice also arrives here but changes no rows, so it ends at this test. For
    // the sampling choice the new value must already be stored, since UpdateVisibility reads it
    // from the shared settings.
    if (!panel || !IsPovRowControl(*panel, controlId, {samplingChoice}))
        return;
    UpdateVisibility();
    Relayout();
}

// Derives the visible rows from the output type and the gradient type. Type 0 shows the accuracy
// and gradient rows, type 1 the two mesh file fields, and type 2 none of these; the trace field is
// left alone for every type.
void PovIsosurfacePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    const uint32_t type = common.outputType.value;
    const bool dynamic = common.typeGradient.value == PovIsosurfaceCommon_cls::kDynamic;
    const bool primitive = type == PovIsosurfaceCommon_cls::kLinkDf3;
    const bool mesh2 = type == PovIsosurfaceCommon_cls::kLinkMesh2;
    BeginUpdate();
    if (accuracyField >= 0)
        panel->ShowItem(accuracyField, primitive);
    if (gradientRow >= 0)
        panel->ShowItem(gradientRow, primitive);
    // Both conditions are needed: a dynamic gradient stays stored when the type changes to mesh2,
    // and its row must then disappear with the other gradient settings.
    if (dynamicRow >= 0)
        panel->ShowItem(dynamicRow, primitive && dynamic);
    // Disabled instead of hidden, so the field keeps its place beside the gradient choice that
    // governs it.
    if (maxGradientField >= 0)
        panel->EnableItems(maxGradientField, 1, !dynamic);
    if (mesh2Field >= 0)
        panel->ShowItem(mesh2Field, mesh2);
    if (sequentialBox >= 0)
        panel->ShowItem(sequentialBox, mesh2);
    EndUpdate();
}

void PovIsosurfacePage_cls::OnChoice(int controlId) {
    if (!panel || !IsPovRowControl(*panel, controlId, {typeChoice, gradientChoice}))
        return;
    UpdateVisibility();
    Relayout();
}

// Builds the panel directly over the shared settings: the controls get the addresses of the
// values, so the page holds no copy to write back. The indices kept in the page are what
// UpdateVisibility and OnChoice work with.
void BuildVolumePage(PovVolumePage_cls& page, wxWindow* parent) {
    PovVolumeCommon_cls& common = GetPovVolumeCommon();
    MultiNumericalInputsPanel_cls* panel = CreateInputsPanel(&page.panel, parent, 0);
    panel->labelWidth = -1;
    panel->comboWidth = 108;
    // The spin controls take the toolkit's width: GTK 3 draws their buttons
    // inside, and 108 pixels cut the second one off.
    panel->controlWidth = -1;

    // methodRowSize is 2, matching the two choices added next; the other groups' sizes match their
    // following items in the same way.
    panel->AddGroup(&page.methodRowSize, _("Volume Method"));
    panel->AddItem(Item::kChoice, PovChoiceVar(common.interpolate), wxString(), true, 3, InterpolateChoices(), 0, 0);
    page.samplingChoice =
        panel->AddItem(Item::kChoice, PovChoiceVar(common.samplingMethod), wxString(), true, 3, SamplingChoices(), 0, 1);

    page.intervalsField = panel->AddItem(Item::kSpin, &common.intervals.value, wxT("Intervals"));
    // Applies to the spin control just added, so it must follow it directly. The limits repeat
    // those in RegisterItems, and a change has to be made in both places.
    panel->SetRange(1, 63);

    panel->AddGroup(&page.samplesRowSize, _("Samples(min,max)"));
    panel->AddItem(Item::kSpin, &common.sampleMin.value, wxString());
    panel->SetRange(4, 2048);
    panel->AddItem(Item::kSpin, &common.sampleMax.value, wxString());
    panel->SetRange(8, 2048);

    page.aaRow = panel->AddGroup(&page.aaRowSize, _("AALevel/Threshold"));
    panel->AddItem(Item::kSpin, &common.aaLevel.value, wxString());
    panel->SetRange(2, 16);
    // Only the threshold field gets the fixed width; it is a plain number field without spin
    // buttons. The width is reset before the next item is added.
    panel->controlWidth = 108;
    panel->AddItem(Item::kFloat, &common.aaThreshold.value, wxString());
    panel->controlWidth = -1;

    panel->AddItem(Item::kBool, &common.periodic.flag, _("Periodic"));

    panel->minWidth = 320;
    // The callback keeps this bare pointer, and the groups hold addresses of the page's size
    // fields, so the page must stay in place for as long as its panel is used.
    PovVolumePage_cls* record = &page;
    FinishPovPagePanel(*panel, page.bounds, [record](int controlId) { record->OnChoice(controlId); });
    // Comes last because it needs the indices stored above, and brings the rows in line with the
    // settings as they stand now.
    page.UpdateVisibility();
}

void BuildIsosurfacePage(PovIsosurfacePage_cls& page, wxWindow* parent) {
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    MultiNumericalInputsPanel_cls* panel = CreateInputsPanel(&page.panel, parent, 0);
    panel->labelWidth = -1;
    panel->comboWidth = 100;

    // The count passed here must equal the number of texts in IsosurfaceTypeChoices, which the box
    // reads through a bare pointer.
    page.typeChoice = panel->AddItem(Item::kChoice, PovChoiceVar(common.outputType), _("isosurface type"), true,
                                     PovIsosurfaceCommon_cls::kOutputTypeCount, IsosurfaceTypeChoices(), 0, 0);
    page.mesh2Field = panel->AddItem(Item::kPath, common.mesh2Path.GetValuePointer(), wxT("Mesh2 File"));
    page.sequentialBox = panel->AddItem(Item::kBool, &common.mesh2Sequential.flag, wxT("Sequential (%04d)"));

    panel->AddGroup(&page.traceRowSize, wxT("Trace/Accuracy"));
    const int32_t traceSpin = panel->AddItem(Item::kSpin, &common.maxTrace.value, wxString());
    panel->SetRange(0, 128);
    // No SetRange for the number fields: their limits, here 0.000001 to 0.1, are in page.bounds,
    // which the page's constructor has filled before FinishPovPagePanel receives it.
    page.accuracyField = panel->AddItem(Item::kFloat, &common.accuracy.value, wxString());

    page.gradientRow = panel->AddGroup(&page.gradientRowSize, wxT("max_gradient"));
    page.gradientChoice =
        panel->AddItem(Item::kChoice, PovChoiceVar(common.typeGradient), wxString(), true, 2, GradientChoices(), 0, 0);
    page.maxGradientField = panel->AddItem(Item::kFloat, &common.maxGradient.value, wxString());

    page.dynamicRow = panel->AddGroup(&page.dynamicRowSize, wxT("dynamic"));
    int32_t evaluateFields[3];
    // The three fields edit the array in place, starting from 100, 1.2 and 0.8 by default. Their
    // indices are kept only for the tips below, as the row is shown or hidden as a whole.
    for (int32_t i = 0; i < 3; ++i)
        evaluateFields[i] = panel->AddItem(Item::kFloat, &common.evaluateParm.values[i], wxString());

    panel->minWidth = 320;
    PovIsosurfacePage_cls* record = &page;
    FinishPovPagePanel(*panel, page.bounds, [record](int controlId) { record->OnChoice(controlId); });
    page.UpdateVisibility();

    // The tips are set after the panel is finished because SetMethodTip needs the items' windows
    // and passes over one that does not exist.
    SetMethodTip(*panel, traceSpin, _("0: all_intersections"));
    SetMethodTip(*panel, page.accuracyField, _("Lower value means better and slower rendering"));
    SetMethodTip(*panel, page.gradientChoice, _("Tip max_gradient"));
    SetMethodTip(*panel, page.maxGradientField, _("Higher value means better and slower rendering"));
    // This index names a group, so the tip lands on the row's label, while the three fields get
    // tips of their own.
    SetMethodTip(*panel, page.dynamicRow, _("dynamic Tip"));
    SetMethodTip(*panel, evaluateFields[0], _("evaluate param P0"));
    SetMethodTip(*panel, evaluateFields[1], _("evaluate param P1"));
    SetMethodTip(*panel, evaluateFields[2], _("evaluate param P2"));
}
