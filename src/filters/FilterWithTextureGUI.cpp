/*
 * Connects a filter row to its material: the row's colour bar samples the material, and the row's
 * controls pass it to the shared texture property controller. Callbacks arrive with only a panel
 * or an untyped pointer and are led back to the row, which looks up its material anew through the
 * entry. The texts of the colour-mode choice are kept in the row because the choice points into
 * them, so rebuilding the list and binding it again belong together. The controller is shared by
 * the rows and may be null.
 */
#include "filters/FilterWithTextureGUI.h"

#include <algorithm>

#include <wx/intl.h>

#include "filters/FilterBase.h"
#include "filters/FilterKinds.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyCtrl.h"
#include "filters/TexPropertyGUI.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr uint32_t kColorBarSteps = 100;
constexpr int kFilterColorBarHeight = 20;

TexPropertyCtrl_cls*& Controller()
{
    // Returned by reference so that SetFilterTexPropertyCtrl can assign through it; null until
    // then.
    static TexPropertyCtrl_cls* controller = nullptr;
    return controller;
}

CustomColor_cls* FilterCustomColours() { return GetColorMapTable().GetCustomColours(); }

FilterWithTextureGUI_cls* TexturedRowOf(wxWindow* panel)
{
    // Gives null both for a panel that no longer has a row and for a row without a texture, so the
    // callbacks below simply do nothing.
    return dynamic_cast<FilterWithTextureGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

double ChannelOf(void* row, double x, int channel)
{
    // The pointer was stored by CreateColorBar as a FilterWithTextureGUI_cls. A cast back from
    // void must name exactly that type, so a derived row must not store its own pointer type
    // there.
    return row ? static_cast<FilterWithTextureGUI_cls*>(row)->GetColorComponent(x, channel) : 0.0;
}

} // namespace

void SetFilterTexPropertyCtrl(TexPropertyCtrl_cls* controller) { Controller() = controller; }

TexPropertyCtrl_cls* GetFilterTexPropertyCtrl() { return Controller(); }

FilterWithTextureGUI_cls::FilterWithTextureGUI_cls(FilterBase_cls* owner) : FilterGUI_cls(owner)
{
    if (owner) owner->hasTexture = true;
}

FilterWithTextureGUI_cls::~FilterWithTextureGUI_cls()
{
    TexPropertyCtrl_cls* controller = Controller();
    // If the controller has moved on to another row's material, it is left alone.
    if (controller && attachedMaterial && controller->GetTarget() == attachedMaterial)
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void FilterWithTextureGUI_cls::FillColorModeChoice()
{
    const int32_t maps = FilterCustomColours() ? FilterCustomColours()->GetCount() : 0;
    // This drops the old strings while the choice may still point at them, so the binding below
    // has to be renewed before the choice is used again.
    colorModeTexts.assign(1, _("Mono Color"));
    // Every map is offered: a cap would leave the later maps unreachable
    // from the row although the material may name them.
    for (int32_t k = 0; k < maps; ++k) colorModeTexts.push_back(_("Color ") + wxString::Format(wxT("%d"), k));
    // Index 0 means that the item has not been added yet. AddColorModeChoice relies on this: its
    // call only builds the texts.
    if (!inputs || colorModeItem <= 0 || colorModeItem >= static_cast<int32_t>(inputs->items.size())) return;
    Item& item = inputs->items[colorModeItem];
    item.SetBinding(Item::kChoice, nullptr, wxString(), true, static_cast<int32_t>(colorModeTexts.size()),
                    colorModeTexts.data(), 0, 0);
}

PanelColorBar_cls* FilterWithTextureGUI_cls::CreateColorBar(wxWindow* parent, GraphPanel_cls::CurveFunction red,
                                                            GraphPanel_cls::CurveFunction green,
                                                            GraphPanel_cls::CurveFunction blue, const wxString& label)
{
    colorBar = new PanelColorBar_cls(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, kFilterColorBarHeight));
    colorBar->AddCurve(std::move(red), kColorBarSteps);
    colorBar->AddCurve(std::move(green), kColorBarSteps);
    colorBar->AddCurve(std::move(blue), kColorBarSteps);
    colorBar->marginX = 4;
    colorBar->extraWidth = 1;
    // The bar hands this back to the channel functions as their row; without it ChannelOf answers
    // 0 and the bar is black.
    colorBar->userData = this;
    colorBar->caption = label;
    return colorBar;
}

double FilterWithTextureGUI_cls::GetColorComponent(double x, int channel)
{
    FilterWithTextureData_cls* material = GetTextureData();
    // A row without a material gives 0, as does a channel outside 0 to 2.
    if (!material || channel < 0 || channel > 2) return 0.0;
    const uint32_t type = material->colorType.value;
    // The mono colour ignores x, so the whole bar has one shade.
    if (type == 0) return material->colorArray.values[channel];
    CustomColor_cls* colours = FilterCustomColours();
    if (!colours) return 0.0;
    // The maps count from 0 and the colour types from 1: type 3 reads map 2.
    return colours->GetChannelValue(x, channel, true, static_cast<int>(type - 1));
}

FilterWithTextureData_cls* FilterWithTextureGUI_cls::GetTextureData()
{
    if (!entry) return nullptr;
    // A new kind with a material must be listed here; otherwise its bar stays black and its
    // texture dialog does not open.
    switch (entry->GetKind()) {
    case kKindIsosurface:
    case kKindCrossSection:
    case kKindObject:
    case kKindThreeView:
    case kKindStreamLine:
    case kKindVelocityField: return entry->GetTextureData();
    default: return nullptr;
    }
}

void FilterWithTextureGUI_cls::RefreshColorBar()
{
    if (colorBar) colorBar->Refresh(true);
}

void FilterWithTextureGUI_cls::OpenTextureProperty(bool show)
{
    TexPropertyCtrl_cls* controller = Controller();
    FilterWithTextureData_cls* material = GetTextureData();
    if (!controller || !material) return;
    // Remembered so that the destructor can tell whether the controller still holds this row's
    // material.
    attachedMaterial = material;
    controller->SetTarget(material, entry->GetFilterName(), inputs);
    controller->RefreshColorChoice();
    // The dialog is placed by the host's row parent, or by the row's own panel while there is no
    // host.
    if (show) controller->ShowGUI(host ? host->GetRowParent() : inputs);
}

int32_t FilterWithTextureGUI_cls::AddColorModeChoice(MultiNumericalInputsPanel_cls* panel, int32_t* colourType)
{
    // The texts must exist before the item is added, since the item is given a pointer to them.
    // The index kept below lets later calls bind a rebuilt list to the same item.
    FillColorModeChoice();
    colorModeItem = panel->AddChoiceItem(colourType, static_cast<int32_t>(colorModeTexts.size()),
                                         colorModeTexts.data(), wxString());
    return colorModeItem;
}

void FilterWithTextureGUI_cls::AddColorBar(MultiNumericalInputsPanel_cls* panel)
{
    CreateColorBar(panel, FilterColorBarRed, FilterColorBarGreen, FilterColorBarBlue, _("Texture"));
    panel->AddItem(Item::kWindow, colorBar, wxString());
}

void FilterWithTextureGUI_cls::BindTextureHandlers(MultiNumericalInputsPanel_cls* panel)
{
    // The callbacks capture the panel and not the row, and look the row up at each click, so they
    // hold no pointer to a row that may have gone.
    auto* window = static_cast<wxWindow*>(panel);
    panel->AddCallback([window](void*, void*) { FilterTextureRowOnOpen(window); }, Inputs::kControlMouse);
    panel->AddCallback([window](void*, void*) { FilterTextureRowOnChange(window); }, Inputs::kChoiceChanged);
}

double FilterColorBarRed(double x, void* row) { return ChannelOf(row, x, 0); }
double FilterColorBarGreen(double x, void* row) { return ChannelOf(row, x, 1); }
double FilterColorBarBlue(double x, void* row) { return ChannelOf(row, x, 2); }

void FilterTextureRowOnOpen(wxWindow* panel)
{
    if (FilterWithTextureGUI_cls* row = TexturedRowOf(panel)) row->OpenTextureProperty(true);
}

void FilterTextureRowOnChange(wxWindow* panel)
{
    FilterWithTextureGUI_cls* row = TexturedRowOf(panel);
    if (!row) return;
    // The bar is repainted even when there is no controller, because it reads the material
    // directly.
    if (PanelColorBar_cls* bar = row->GetColorBar()) bar->Refresh(false);
    TexPropertyCtrl_cls* controller = Controller();
    if (!controller) return;
    controller->SyncColorCurve();
    // The dialog may not exist yet; the controller's curve is brought up to date either way.
    if (TexPropertyGUI_cls* dialog = controller->GetDialog()) dialog->UpdateColorChoice();
}
