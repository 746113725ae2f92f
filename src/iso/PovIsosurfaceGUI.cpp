/*
 * Builds the row of an isosurface entry and its settings box, and words the polygon count message.
 * The controls are given pointers to the settings, the shared settings and the parameter's
 * evaluated values, so a transfer lands there without a copy in between; callbacks then commit the
 * critical value or act on the mesh. In both forms the items are added first and their windows are
 * looked up after the form is realized or shown. The box edits settings common to all isosurfaces,
 * so their values can be captured as a text with a function that puts them back.
 */
#include "iso/PovIsosurfaceGUI.h"

#include <array>
#include <cinttypes>

#include <wx/intl.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/UserPresenter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kIsoRowLabelWidth = 65;
constexpr int32_t kIsoChoiceWidth = 108;
constexpr int32_t kIsoSliderTicks = 100;
constexpr int32_t kIsoBoxLabelWidth = 100;
constexpr int32_t kIsoBoxButtons = 3; // OK, then Cancel

// Null when the panel belongs to no row or to a row of another kind, so callers must test the
// result.
PovIsosurfaceGUI_cls* IsoRowOf(wxWindow* panel)
{
    return dynamic_cast<PovIsosurfaceGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

void IsosurfaceRowOnExpand(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

// The box's place, shared by every isosurface entry: where it was last closed.
int32_t* AdvancedRect()
{
    // Width and height start at -1, which the box reads as no stored place. The array is static
    // because the dialog is handed a pointer to it and the next box reads it again.
    static int32_t rect[4] = {-1, -1, -1, -1};
    return rect;
}

// A button whose work a callback of its own does: without a function the
// form would post the button's command to the row panel behind the box.
void IsoButtonHandledElsewhere(NumericalInputItemArray&, int32_t) {}

// What the box edits of the shared settings, for Cancel and undo to give back.
struct SharedBoxValues {
    uint32_t showMode;
    bool cullFace, reTexOptimize, offsetAtExport, exportNormal, hqNormal, clipForPeriodic;

    // The values are listed by position: their order must be that of the members above. Two
    // swapped flags would still compile and come back in each other's place.
    static SharedBoxValues Take(const PovIsosurfaceCommon_cls& c)
    {
        return {c.showMode.value,      c.cullFace.flag,  c.reTexOptimize.flag, c.offsetAtExport.flag,
                c.exportNormal.flag,   c.hqNormal.flag,  c.clipForPeriodic.flag};
    }
    void Restore(PovIsosurfaceCommon_cls& c) const
    {
        c.showMode.value = showMode;
        c.cullFace.flag = cullFace;
        c.reTexOptimize.flag = reTexOptimize;
        c.offsetAtExport.flag = offsetAtExport;
        c.exportNormal.flag = exportNormal;
        c.hqNormal.flag = hqNormal;
        c.clipForPeriodic.flag = clipForPeriodic;
    }
};

// Multiplies before dividing and rounds down: 1000000 vertices give 12000000 bytes, shown as 11
// MB, and fewer than 87382 vertices show as 0 MB.
int64_t Megabytes(int64_t vertices) { return vertices * 12 / 1024 / 1024; }

} // namespace

// ---- row

PovIsosurfaceGUI_cls::PovIsosurfaceGUI_cls(PovIsosurface_cls* owner) : FilterWithTargetGUI_cls(owner), iso(owner)
{
    // "Empty" until the stored interior is selected.
    targetSelection = 1;
}

void PovIsosurfaceGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovIsosurfaceData_cls& data = iso->IsoData();
    panel->labelWidth = kIsoRowLabelWidth;

    panel->AddGroup(&colourGroupSize, wxString());
    // The colour type is stored unsigned; the choice writes the same 32 bits.
    AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&data.colorType.value));
    AddColorBar(panel);

    // Stays -1 for an entry without a parameter; OnParameterEdit then returns at once.
    criticalItem = -1;
    if (Parameter_cls* parameter = iso->GetParameter()) {
        // The curve at the current time, not the starting values: those would
        // be keyed over a loaded curve by the next transfer.
        parameter->Evaluate(GetCurrentTime());
        // The index returned is that of the group header. The slider at +1 and the field at +2
        // edit the same value, so both need the range 0..1.
        criticalItem = panel->AddSliderItem(3, &parameter->GetValue()[0], _("Critical Value"), -2, -2);
        // A density fraction: positions 0..100 are 0..1 in steps of 0.01.
        panel->SetRange(0.0, 1.0, criticalItem + 1, kIsoSliderTicks);
        panel->SetRange(0.0, 1.0, criticalItem + 2);
    }
    panel->comboWidth = kIsoChoiceWidth;
    AddTargetChoice(panel, _("Interior"));
    forceCloseItem = panel->AddItem(Item::kBool, &data.closeSurface.flag, _("Force Close"));

    // The choices and the tooltip below work on the item windows, so they come after this call.
    panel->Realize(rowSizer, true, index);
    FillColorModeChoice();
    if (wxWindow* box = panel->GetItemWindow(forceCloseItem))
        box->SetToolTip(_("Force isosurface to be closed, setting edge vlume data to 0. "));

    // Captures nothing: the row is looked up from the panel at each transfer, and a panel without
    // an isosurface row is ignored.
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (PovIsosurfaceGUI_cls* row = form ? IsoRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        Inputs::kTransferred);
    BindTextureHandlers(panel);
    BindPanelHandlers(panel, IsosurfaceRowOnExpand);

    // The choice is filled before the stored name is selected, since the name is looked for among
    // its entries.
    FillTargetChoice();
    SetTargetFromName(iso->GetStoredTarget());
    panel->UpdateAllControls(true);
}

void PovIsosurfaceGUI_cls::UpdateControls()
{
    // A folded or unbuilt row skips the work; unfolding it calls this again through
    // IsosurfaceRowOnExpand.
    if (!inputs || IsFolded()) return;
    RefreshColorBar();
    inputs->Refresh();
    RelayoutPanel();
}

void PovIsosurfaceGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    if (!inputs || criticalItem < 0) return;
    // Null: every control was transferred, the value among them.
    if (item) {
        // The index comes from pointer subtraction, so the item must be an element of this form's
        // own array. With the header at 4, items 5 and 6 pass, and a click on "Force Close"
        // commits nothing.
        const auto at = item - inputs->items.data();
        if (at != criticalItem + 1 && at != criticalItem + 2) return;
    }
    iso->CommitParameter(-1.0);
}

// ---- the entry's box

void PovIsosurface_cls::ShowAdvancedSetting(wxWindow* parent)
{
    static const wxString primitives[2] = {wxT("GL_TRIANGLES"), wxT("GL_LINES")};
    // Static because a group header keeps a pointer to its size, which must outlive this call. The
    // three pairs share one size.
    static int32_t oneItem = 1;
    static int32_t twoItems = 2;
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kIsoBoxButtons);
    dialog->labelWidth = kIsoBoxLabelWidth;
    // The unsigned choice is written through the same 32 bits.
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&common.showMode.value), 2, primitives, _("polygon type"));
    dialog->AddGroup(&oneItem, wxString());
    const int32_t cull = dialog->AddItem(Item::kBool, &common.cullFace.flag, _("Cull Backside Polygon"));
    dialog->AddGroup(&twoItems, wxString());
    const int32_t retex = dialog->AddItem(Item::kBool, &common.reTexOptimize.flag, _("Optimize at ReTex"));
    const int32_t offset = dialog->AddItem(Item::kBool, &common.offsetAtExport.flag, _("Offset at Export"));
    dialog->AddGroup(&twoItems, wxString());
    dialog->AddItem(Item::kBool, &common.exportNormal.flag, _("Smooth/Flat"));
    dialog->AddItem(Item::kBool, &common.hqNormal.flag, _("HQ Normal"));
    dialog->AddGroup(&twoItems, wxString());
    dialog->AddItem(Item::kBool, &IsoData().inverse.flag, _("Inverse"));
    dialog->AddItem(Item::kBool, &common.clipForPeriodic.flag, _("Clip for Periodic"));
    const int32_t polygons = dialog->AddButtonItem(wxID_ANY, _("PolygonNumber"));
    // Applies to the item added last, so it must directly follow its AddButtonItem.
    dialog->GetLastItem().SetButtonFunction(IsoButtonHandledElsewhere);
    const int32_t optimize = dialog->AddButtonItem(wxID_ANY, _("Do optimize now"));
    dialog->GetLastItem().SetButtonFunction(IsoButtonHandledElsewhere);
    dialog->ShowInputs(false, false, true);

    int32_t* rect = AdvancedRect();
    dialog->SetRectStore(rect);
    // The first box has the stored width -1 and keeps its default size and position.
    if (rect[2] > 0 && rect[3] > 0) dialog->SetSize(rect[0], rect[1], rect[2], rect[3]);
    if (wxWindow* window = dialog->GetItemWindow(cull))
        window->SetToolTip(_("Hide polygons facing inside for better performance."));
    if (wxWindow* window = dialog->GetItemWindow(retex))
        window->SetToolTip(_("Do Optimize at Retexuring.\nSaving memory and fast at drawing but slow at calculation."));
    if (wxWindow* window = dialog->GetItemWindow(offset))
        window->SetToolTip(_("Offset vertices in exporting .obj file.\nSetting the origin to the center of the box."));
    // The box lives only while shown: its buttons act on this entry.
    dialog->AddCallback([this](void*, void*) { OnPolygonInfo(); }, Inputs::kButtonClicked,
                        dialog->GetItemId(polygons));
    // Both buttons were added with wxID_ANY, so the callback is bound to the id the item reports.
    dialog->AddCallback([this](void*, void*) { OnOptimizeNow(); }, Inputs::kButtonClicked,
                        dialog->GetItemId(optimize));
    advancedDialog = dialog;
}

void PovIsosurface_cls::OpenSettings()
{
    RunAdvancedSetting(false);
    // Runs whatever the box returned, so values given back by Cancel are shown too.
    PostRefresh();
}

SharedDialogValues PovIsosurface_cls::TakeSharedDialogValues()
{
    const SharedBoxValues shared = SharedBoxValues::Take(GetPovIsosurfaceCommon());
    // The text spells out the whole state: polygon type 1 with only cullFace and hqNormal set
    // gives "1:100010". The colon keeps the number apart from the six flags.
    wxString text = wxString::Format(wxT("%u:"), shared.showMode);
    for (bool flag : {shared.cullFace, shared.reTexOptimize, shared.offsetAtExport, shared.exportNormal,
                      shared.hqNormal, shared.clipForPeriodic})
        text += flag ? wxT('1') : wxT('0');
    // The function holds its own copy of the values and fetches the shared settings when it runs,
    // so it does not depend on this entry still existing.
    return {text, [shared] { shared.Restore(GetPovIsosurfaceCommon()); }};
}

void PovIsosurface_cls::OnPolygonInfo()
{
    const MarchingCube_cls& surface = GetMesh();
    const wxString text = PolygonInformationText(surface.CountRawVertices(), surface.CountLightVertices(),
                                                 surface.CountVertices(), surface.MeanDensity(), surface.MaxDensity());
    // The message belongs to the box while that is open; otherwise it has no parent window.
    wxWindow* parent = advancedInputs ? static_cast<wxWindow*>(advancedInputs) : nullptr;
    GetUserPresenter().ShowMessage(parent, wxT("Polygon Information"), text, wxOK);
}

void PovIsosurface_cls::OnOptimizeNow()
{
    // The same order of welds as WritePov uses before it packs the mesh into a scene.
    mesh.LightOptimize();
    mesh.MiddleOptimize();
}

// Raw vertices are unshared, three to a triangle: 3000 of them are reported as 1000 triangles.
// Each count is followed by its megabytes, and the arguments must keep the order of the format.
wxString PolygonInformationText(int64_t raw, int64_t light, int64_t middle, double mean, double max)
{
    // 64-bit figures: a surface of more than 178 million vertices overflows
    // 32-bit megabytes.
    const std::string text =
        FormatC("%" PRId64 " triangles\n%" PRId64 " vertices (%" PRId64 " MB)\n%" PRId64 " vertices (%" PRId64
                " MB) light optimize\n%" PRId64 " vertices (%" PRId64 " MB) middle optimize\nmean density=%f\nmax "
                "density=%f\n",
                raw / 3, raw, Megabytes(raw), light, Megabytes(light), middle, Megabytes(middle), mean, max);
    return wxString::FromUTF8(text);
}
