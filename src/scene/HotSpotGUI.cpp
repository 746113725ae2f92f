/*
 * Builds the dialog that holds the hot-spot parameters and edits the selected one through five
 * numeric fields. The fields keep raw addresses: BindSelectedPoint aims them at the selected
 * parameter's value array, or at the placeholder array when there is nothing to bind. Insertion,
 * removal and reading therefore clamp the selection first and bind afterwards. Typed numbers go
 * through those addresses, and the transfer callback then commits the point as a whole.
 */
#include "scene/HotSpotGUI.h"

#include <algorithm>

#include <wx/icon.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AnimationContext.h"
#include "core/ImageFile.h"
#include "scene/HotSpots.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

const wxString kNoHotSpotValue = wxT("-");
const wxString kFieldNames[HotSpotGUI_cls::kFieldCount] = {wxT("x"), wxT("y"), wxT("z"), wxT("scale"),
                                                           wxT("strength")};

// A start without the ICONS folder gets no icon, quietly.
wxIcon LoadHotSpotIcon()
{
    return LoadIconFile(wxT("ICONS/HSpot.ico"));
}

} // namespace

HotSpotGUI_cls::HotSpotGUI_cls(HotSpots_cls* hotSpotList, wxWindow* parent, const wxPoint& position,
                               const wxSize& size)
    : MultiPointInputGUI_cls(parent, hotSpotList, wxT("Hot Spot Configure"), position, size, wxT("HOTSPOT_NUM="),
                             wxT("HSpot"), kFieldCount, wxString()),
      hotSpots(hotSpotList)
{
    const wxIcon icon = LoadHotSpotIcon();
    if (icon.IsOk()) {
        SetIcon(icon);
        wxBitmap picture;
        picture.CopyFromIcon(icon);
        itemPictures.push_back(picture);
    }
    // Same order as kFieldNames and as the components of a parameter's value.
    const double defaults[kFieldCount] = {0.0, 0.0, 0.0, 0.25, 2.0};
    SetDefaultValues(defaults);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    CreateItemSelector(sizer, kAddId, kRemoveId);
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnClose, this, wxID_CANCEL);
    BuildPanels(sizer);
    sizer->Add(new wxBoxSizer(wxHORIZONTAL), wxSizerFlags(0).Right());
    AlignPanelWidths();
    Layout();
    Fit();
    ClampCurrent();
}

void HotSpotGUI_cls::BuildPanels(wxSizer* sizer)
{
    pointPanel = new MultiNumericalInputsPanel_cls(&pointPanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                                   "window");
    MultiNumericalInputsPanel_cls& panel = *pointPanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 80;
    panel.minWidth = 180;
    // Each field starts on its own placeholder slot, so it has a valid address before
    // BindSelectedPoint runs at the end.
    for (int i = 0; i < kFieldCount; ++i) panel.AddItem(Item::kDouble, &placeholder[i], kNoHotSpotValue);
    // After the whole transfer, not per field: the commit refreshes every
    // field, which would undo typing not yet transferred.
    panel.AddCallback([this](void*, void*) { CommitSelectedPoint(); }, MultiNumericalInputsBase_cls::kTransferred);
    panel.Realize(sizer, true, -1);
    BindSelectedPoint();
}

void HotSpotGUI_cls::OnItemSelected()
{
    // The pointer is null once DetachHotSpots has run; a selection change is then ignored.
    if (hotSpots) hotSpots->SelectOnTimeline();
}

// The fields point into the list's values: any change of the list binds
// them anew before a control can write through an old address.
void HotSpotGUI_cls::OnItemInserted()
{
    MultiPointInputGUI_cls::OnItemInserted();
    ClampCurrent();
    BindSelectedPoint();
}

void HotSpotGUI_cls::OnItemRemoved()
{
    // The fields are moved off the removed point's values before the base class does its own
    // handling.
    ClampCurrent();
    BindSelectedPoint();
    MultiPointInputGUI_cls::OnItemRemoved();
}

void HotSpotGUI_cls::OnRead()
{
    ClampCurrent();
    BindSelectedPoint();
    UpdatePanels();
    UpdateItemSelector();
}

void HotSpotGUI_cls::DetachHotSpots()
{
    // Cleared first, so OnItemSelected cannot call a list that is being destroyed. Removal runs
    // from the last index down, which keeps the remaining indices valid.
    hotSpots = nullptr;
    for (int32_t i = GetCount() - 1; i >= 0; --i) RemoveItem(i);
}

void HotSpotGUI_cls::BindSelectedPoint()
{
    if (!pointPanel) return;
    NumericalInputItemArray& items = pointPanel->items;
    Parameter_cls* point = PointToBind();
    // Five addresses are taken below, so a parameter with fewer components is treated like no
    // selection.
    if (point && point->GetDimension() >= kFieldCount) {
        // Evaluating first brings the value array to the scene time, so the fields show the
        // curve's numbers there.
        point->Evaluate(GetCurrentTime());
        double* value = point->GetValue();
        for (int i = 0; i < kFieldCount; ++i)
            items[static_cast<size_t>(i)].SetBinding(Item::kDouble, &value[i], kFieldNames[i], true, 0, nullptr, 0, 0);
    } else {
        for (int i = 0; i < kFieldCount; ++i)
            items[static_cast<size_t>(i)].SetBinding(Item::kDouble, &placeholder[i], kNoHotSpotValue, true, 0, nullptr, 0, 0);
    }
    for (NumericalInputItem_cls& item : items) item.RefreshLabel();
    pointPanel->UpdateAllControls(true);
}
