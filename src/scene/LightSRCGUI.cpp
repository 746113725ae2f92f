/*
 * Runs the light dialog by pointing panel rows straight at the memory of the current light.
 * BuildPanels makes the rows once, on placeholder variables, and records where each one landed;
 * BindSelectedPoint aims them at the light's evaluated parameter value and its record, or
 * UnbindRows puts them back. An edit writes through those pointers, then the panel's callback
 * commits it and works out again which rows apply. Parameters and records are two lists matched by
 * index, so an add or remove has to change both and then bind again. The light list pointer
 * becomes null once the list detaches.
 */
#include "scene/LightSRCGUI.h"

#include <algorithm>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/ImageFile.h"
#include "core/UserPresenter.h"
#include "scene/LightSRC.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

// The choice rows are bound directly to the record's numbers, so each text has to sit at the
// position of its number. Fade type 2, for one, shows "power 2" and is written out as fade_power
// 2.
const wxString kFadeNames[3] = {wxT("No Fade"), wxT("power 1"), wxT("power 2")};
const wxString kTypeNames[4] = {wxT("Point Light"), wxT("Spot Light"), wxT("Cylinder Light"), wxT("Parallel Light")};
const wxString kTargetNames[4] = {wxT("Origin"), wxT("Anchor Pos"), wxT("Numeric Abs."), wxT("Numeric Rel.")};
const wxString kNoValue = wxT("-");
constexpr int kLightFullRefresh = 6103;

wxBitmap LoadPng(const wxString& path)
{
    // A missing file leaves an empty picture, not an error box.
    wxImage image;
    if (!LoadImageFile(image, path, wxBITMAP_TYPE_PNG)) return wxBitmap();
    return wxBitmap(image);
}

// Choice and spin controls bind 32-bit ints; the record stores its choices
// unsigned, which has the same size and representation for these values.
void* AsInt(uint32_t& value) { return static_cast<void*>(&value); }

} // namespace

// The pictures must be loaded before RefreshIcons hands them out, and BuildPanels must have filled
// the row table before UpdateVisibility uses it. The 4 given to the base is the number of values
// per light: x, y, z and emission.
LightSRCGUI_cls::LightSRCGUI_cls(LightSRC_cls* lightList, wxWindow* parent, const wxPoint& position,
                                 const wxSize& size)
    : MultiPointInputGUI_cls(parent, lightList, wxT("Light Source Configure"), position, size, wxT("LIGHTSRC_NUM="),
                             wxT("Light"), 4, wxT("wxART_LIGHT")),
      lights(lightList)
{
    icons[0] = LoadPng(wxT("ICONS/LightSource.png"));
    icons[1] = LoadPng(wxT("ICONS/SpotLight.png"));
    const double defaults[4] = {1.2, 1.2, 1.2, 1.2};
    SetDefaultValues(defaults);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    CreateItemSelector(sizer, kAddId, kRemoveId);
    // The light's two halves are added and removed together.
    // The base bound its handlers through its own type; the match needs the same.
    MultiParametersGUI_cls* base = this;
    Unbind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnAddItem, base, kAddId);
    Unbind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnRemoveItem, base, kRemoveId);
    // The buttons go through AddLight and RemoveLight, which run the base's own step inside an
    // undo block together with the record's.
    Bind(wxEVT_BUTTON, &LightSRCGUI_cls::OnAddButton, this, kAddId);
    Bind(wxEVT_BUTTON, &LightSRCGUI_cls::OnRemoveButton, this, kRemoveId);
    Bind(wxEVT_BUTTON, &LightSRCGUI_cls::OnColourButton, this, kColourId);
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnClose, this, wxID_CANCEL);
    BuildPanels(sizer);
    sizer->Add(new wxBoxSizer(wxHORIZONTAL), wxSizerFlags(0).Right());

    AlignPanelWidths();
    ClampCurrent();
    RefreshIcons();
    UpdateVisibility();
}

// The order of the Add calls is the order of the rows, and a group's items must stay right behind
// it. Placeholders can be shared between rows, because their contents are never copied into a
// light.
void LightSRCGUI_cls::BuildPanels(wxSizer* sizer)
{
    pointPanel = new MultiNumericalInputsPanel_cls(&pointPanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                                   "window");
    MultiNumericalInputsPanel_cls& panel = *pointPanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 90;
    panel.buttonWidth = 60;
    panel.comboWidth = 60;
    panel.minWidth = 200;

    auto row = [this](Row r, int32_t index) { rowIndex[r] = index; };
    // The group size is passed by address and matches the number of items that follow, three for
    // the axes; the two counters are members, so they outlive this call.
    row(kXYZGroup, panel.AddGroup(&groupThree, wxString()));
    row(kX, panel.AddItem(Item::kDouble, &placeholderValue[0], kNoValue));
    row(kY, panel.AddItem(Item::kDouble, &placeholderValue[1], kNoValue));
    row(kZ, panel.AddItem(Item::kDouble, &placeholderValue[2], kNoValue));
    row(kEmissionGroup, panel.AddGroup(&groupTwo, wxT("emission")));
    row(kEmission, panel.AddItem(Item::kDouble, &placeholderValue[3], kNoValue));
    row(kColour, panel.AddButtonItem(kColourId, wxT("Color")));
    row(kShadowGroup, panel.AddGroup(&groupTwo, wxString()));
    row(kShadow, panel.AddItem(Item::kBool, &placeholderBool[0], wxT("cast shadow")));
    row(kChildOfCamera, panel.AddItem(Item::kBool, &placeholderBool[1], wxT("Child of cam")));
    row(kFadeType, panel.AddChoiceItem(&placeholderInt[0], 3, kFadeNames, kNoValue));
    // A slider item takes three places: the group, the slider and the number field. The call
    // returns the group's index, so a group at 11 has its slider at 12 and its field at 13.
    row(kFadeGroup, panel.AddSliderItem(2, &placeholderFloat[0], wxT("Fade Distance"), -2, -2));
    rowIndex[kFadeSlider] = rowIndex[kFadeGroup] + 1;
    rowIndex[kFadeField] = rowIndex[kFadeGroup] + 2;
    using Light = LightSourceItem_cls;
    panel.SetRange(Light::kFadeDistanceRange[0], Light::kFadeDistanceRange[1], rowIndex[kFadeSlider], 50);
    row(kLightType, panel.AddChoiceItem(&placeholderInt[1], 4, kTypeNames, kNoValue));
    row(kSpotTarget, panel.AddChoiceItem(&placeholderInt[2], 4, kTargetNames, kNoValue));
    row(kSpotPosGroup, panel.AddGroup(&groupThree, wxString()));
    row(kSpotX, panel.AddItem(Item::kFloat, &placeholderFloat[1], kNoValue));
    row(kSpotY, panel.AddItem(Item::kFloat, &placeholderFloat[2], kNoValue));
    row(kSpotZ, panel.AddItem(Item::kFloat, &placeholderFloat[3], kNoValue));
    row(kAngleGroup, panel.AddSliderItem(2, &placeholderFloat[0], wxT("Spot Angle"), -2, -2));
    rowIndex[kAngleSlider] = rowIndex[kAngleGroup] + 1;
    rowIndex[kAngleField] = rowIndex[kAngleGroup] + 2;
    panel.SetRange(Light::kSpotAngleRange[0], Light::kSpotAngleRange[1], rowIndex[kAngleSlider], 1);
    panel.SetRange(Light::kSpotAngleRange[0], Light::kSpotAngleRange[1], rowIndex[kAngleField], 1);
    row(kBeamGroup, panel.AddSliderItem(2, &placeholderFloat[0], wxT("Beam Radius"), -2, -2));
    rowIndex[kBeamSlider] = rowIndex[kBeamGroup] + 1;
    rowIndex[kBeamField] = rowIndex[kBeamGroup] + 2;
    panel.SetRange(Light::kBeamRadiusRange[0], Light::kBeamRadiusRange[1], rowIndex[kBeamSlider], 10);
    row(kAreaGroup, panel.AddGroup(&groupTwo, wxT("Area Light")));
    row(kArea, panel.AddItem(Item::kBool, &placeholderBool[2], wxString()));
    row(kJitter, panel.AddItem(Item::kBool, &placeholderBool[3], wxT("Jitter")));
    row(kSizeQualityGroup, panel.AddGroup(&groupTwo, wxT("Size/Quality")));
    row(kAreaSize, panel.AddItem(Item::kFloat, &placeholderFloat[0], kNoValue));
    row(kAreaQuality, panel.AddItem(Item::kSpin, &placeholderInt[3], kNoValue));
    // The same limits as ClampQuality in the light's record; change both together, or the dialog
    // would offer values that are cut back later.
    panel.SetRange(2.0, 12.0, rowIndex[kAreaQuality], 1);
    row(kObject, panel.AddItem(Item::kBool, &placeholderBool[0], wxT("Object Light")));
    row(kObjectGroup, panel.AddGroup(&groupTwo, wxT("Size/Emission")));
    row(kObjectSize, panel.AddItem(Item::kFloat, &placeholderFloat[0], wxT("Object Size")));
    row(kObjectEmission, panel.AddItem(Item::kFloat, &placeholderFloat[0], wxT("Object Emission")));

    panel.SetXYZColours(rowIndex[kX]);
    panel.SetXYZColours(rowIndex[kSpotX]);

    // No bottom buttons: every edit is taken over at once and becomes a key
    // of the light at the scene time.
    panel.AddCallback(
        [this](void*, void*) {
            // Committing comes first, and the rows are checked afterwards because the edit may
            // have changed the light's type, fade or flags.
            CommitSelectedPoint();
            UpdateVisibility();
        },
        MultiNumericalInputsBase_cls::kTransferred);
    panel.AddCallback([this](void*, void*) { UpdateVisibility(); }, MultiNumericalInputsBase_cls::kChoiceSelected);
    panel.Realize(sizer, true, -1);
    BindSelectedPoint();
}

void LightSRCGUI_cls::OnItemSelected()
{
    if (lights) lights->SelectOnTimeline();
}

void LightSRCGUI_cls::OnItemInserted()
{
    MultiPointInputGUI_cls::OnItemInserted();
    // The rows hold plain addresses, so they are aimed again once the base has dealt with the new
    // item.
    BindSelectedPoint();
}

void LightSRCGUI_cls::DetachLights()
{
    // Clearing the pointer first makes BindSelectedPoint, UpdateVisibility and RefreshIcons treat
    // the lights as gone if a removal leads to them. Going from the last index down keeps the
    // remaining indices valid.
    lights = nullptr;
    for (int32_t i = GetCount() - 1; i >= 0; --i) RemoveItem(i);
}

void LightSRCGUI_cls::OnRead()
{
    ClampCurrent();
    UpdatePanels();
    UpdateItemSelector();
}

// A throwaway item with the same key does the parsing, so the test leaves the real count alone. A
// line such as LIGHTSRC_NUM=3 passes.
bool LightSRCGUI_cls::IsCountLine(const wxString& line) const
{
    ConfItemINT_cls probe(count.GetKey(), wxT("0"));
    return probe.Parse(line.ToStdWstring());
}

// Rows bound to a light point into its record, so with no light they are moved to the dialog's own
// variables. A row added to BuildPanels needs a line here and one in BindSelectedPoint, or it
// would keep an old address.
void LightSRCGUI_cls::UnbindRows()
{
    if (!pointPanel) return;
    NumericalInputItemArray& items = pointPanel->items;
    // The variable goes in as an untyped pointer, so the type code has to match what it points at.
    // A float bound as kDouble would be written past its end, into its neighbour.
    auto bind = [&](Row r, int32_t type, void* var, const wxString& label, int32_t count = 0,
                    const wxString* choices = nullptr) {
        items[rowIndex[r]].SetBinding(type, var, label, true, count, choices, 0, 0);
    };
    for (int k = 0; k < 3; ++k) bind(static_cast<Row>(kX + k), Item::kDouble, &placeholderValue[k], kNoValue);
    bind(kEmission, Item::kDouble, &placeholderValue[3], kNoValue);
    // The colour button has no bound variable; it reaches the record through its own colour
    // pointer, which must be cleared separately.
    items[rowIndex[kColour]].colour = nullptr;
    items[rowIndex[kColour]].label = kNoValue;
    bind(kShadow, Item::kBool, &placeholderBool[0], wxT("cast shadow"));
    bind(kChildOfCamera, Item::kBool, &placeholderBool[1], wxT("Child of cam"));
    bind(kFadeType, Item::kChoice, &placeholderInt[0], kNoValue, 3, kFadeNames);
    bind(kFadeSlider, Item::kSliderFloat, &placeholderFloat[0], wxString());
    bind(kFadeField, Item::kFloat, &placeholderFloat[0], kNoValue);
    bind(kLightType, Item::kChoice, &placeholderInt[1], kNoValue, 4, kTypeNames);
    bind(kSpotTarget, Item::kChoice, &placeholderInt[2], kNoValue, 4, kTargetNames);
    for (int k = 0; k < 3; ++k) bind(static_cast<Row>(kSpotX + k), Item::kFloat, &placeholderFloat[1 + k], kNoValue);
    bind(kAngleSlider, Item::kSliderFloat, &placeholderFloat[0], wxString());
    bind(kAngleField, Item::kFloat, &placeholderFloat[0], kNoValue);
    bind(kBeamSlider, Item::kSliderFloat, &placeholderFloat[0], wxString());
    bind(kBeamField, Item::kFloat, &placeholderFloat[0], kNoValue);
    bind(kArea, Item::kBool, &placeholderBool[2], wxString());
    bind(kJitter, Item::kBool, &placeholderBool[3], wxT("Jitter"));
    bind(kAreaSize, Item::kFloat, &placeholderFloat[0], kNoValue);
    bind(kAreaQuality, Item::kSpin, &placeholderInt[3], kNoValue);
    bind(kObject, Item::kBool, &placeholderBool[0], wxT("Object Light"));
    bind(kObjectSize, Item::kFloat, &placeholderFloat[0], wxT("Object Size"));
    bind(kObjectEmission, Item::kFloat, &placeholderFloat[0], wxT("Object Emission"));
}

void LightSRCGUI_cls::BindSelectedPoint()
{
    if (!pointPanel) return;
    Parameter_cls* point = PointToBind();
    const int32_t index = GetCurrentIndex();
    // The index is checked against the records as well, since the parameter list and the record
    // list change in separate steps.
    if (!point || !lights || index >= lights->GetRecordCount()) {
        UnbindRows();
    } else {
        NumericalInputItemArray& items = pointPanel->items;
        auto bind = [&](Row r, int32_t type, void* var, const wxString& label, int32_t count = 0,
                        const wxString* choices = nullptr) {
            items[rowIndex[r]].SetBinding(type, var, label, true, count, choices, 0, 0);
        };
        // Evaluate has to come first: it brings the value array to the light's state at the scene
        // time, and the rows then edit that array in place until a commit turns it into a key.
        point->Evaluate(GetCurrentTime());
        double* value = point->GetValue();
        const wxString axes[3] = {wxT("x"), wxT("y"), wxT("z")};
        for (int k = 0; k < 3; ++k) bind(static_cast<Row>(kX + k), Item::kDouble, &value[k], axes[k]);
        bind(kEmission, Item::kDouble, &value[3], wxT("emission"));

        // These addresses hold only while the record stays where it is, so a change to the list
        // must be followed by another bind.
        LightSourceItem_cls& light = lights->GetRecord(index);
        items[rowIndex[kColour]].colour = light.colour.values;
        items[rowIndex[kColour]].label = wxT("Color");
        bind(kShadow, Item::kBool, &light.shadow.flag, wxT("cast shadow"));
        bind(kChildOfCamera, Item::kBool, &light.childOfCamera.flag, wxT("Child of cam"));
        bind(kFadeType, Item::kChoice, AsInt(light.fadeType.value), wxT("Fade Type"), 3, kFadeNames);
        bind(kFadeSlider, Item::kSliderFloat, &light.fadeDistance.value, wxString());
        bind(kFadeField, Item::kFloat, &light.fadeDistance.value, wxString());
        bind(kLightType, Item::kChoice, AsInt(light.type.value), wxT("Light Type"), 4, kTypeNames);
        bind(kSpotTarget, Item::kChoice, AsInt(light.spotTarget.value), wxT("Spot Target"), 4, kTargetNames);
        for (int k = 0; k < 3; ++k)
            bind(static_cast<Row>(kSpotX + k), Item::kFloat, &light.spotPosition.values[k], wxString());
        bind(kAngleSlider, Item::kSliderFloat, &light.spotAngle.value, wxString());
        bind(kAngleField, Item::kFloat, &light.spotAngle.value, wxString());
        bind(kBeamSlider, Item::kSliderFloat, &light.beamRadius.value, wxString());
        bind(kBeamField, Item::kFloat, &light.beamRadius.value, wxString());
        bind(kArea, Item::kBool, &light.area.flag, wxString());
        bind(kJitter, Item::kBool, &light.areaJitter.flag, wxT("Jitter"));
        bind(kAreaSize, Item::kFloat, &light.areaSize.value, wxT("Area Size"));
        bind(kAreaQuality, Item::kSpin, AsInt(light.areaQuality.value), wxT("Area Quality"));
        bind(kObject, Item::kBool, &light.object.flag, wxT("Object Light"));
        bind(kObjectSize, Item::kFloat, &light.objectSize.value, wxT("Object Size"));
        bind(kObjectEmission, Item::kFloat, &light.objectEmission.value, wxT("Object Emission"));
    }
    for (NumericalInputItem_cls& item : pointPanel->items) item.RefreshLabel();
    pointPanel->UpdateAllControls(true);
    UpdateVisibility();
}

void LightSRCGUI_cls::UpdateVisibility()
{
    if (!pointPanel) return;
    const int32_t index = GetCurrentIndex();
    // The light counts as present only if both lists have it; otherwise light is null, and each
    // row that depends on a light's settings is hidden.
    const bool has = GetCount() >= 1 && lights && index >= 0 && index < lights->GetRecordCount();
    const LightSourceItem_cls* light = has ? &lights->GetRecord(index) : nullptr;
    const uint32_t type = light ? light->type.value : 0;
    const uint32_t target = light ? light->spotTarget.value : 0;
    const bool spotOrBeam = light && (type == LightSourceItem_cls::kSpot || type == LightSourceItem_cls::kCylinder);
    const bool area = light && light->area.flag;

    pointPanel->ShowItem(rowIndex[kFadeGroup], light && light->fadeType.value != 0);
    pointPanel->ShowItem(rowIndex[kSpotTarget], spotOrBeam);
    // A cylinder aimed at the origin, for instance, shows the target choice and the beam radius
    // but neither the spot position nor the angle.
    pointPanel->ShowItem(rowIndex[kSpotPosGroup], spotOrBeam && (target == LightSourceItem_cls::kNumericAbs ||
                                                                 target == LightSourceItem_cls::kNumericRel));
    pointPanel->ShowItem(rowIndex[kAngleGroup], light && type == LightSourceItem_cls::kSpot);
    pointPanel->ShowItem(rowIndex[kBeamGroup], light && type == LightSourceItem_cls::kCylinder);
    pointPanel->ShowItem(rowIndex[kJitter], area);
    pointPanel->ShowItem(rowIndex[kSizeQualityGroup], area);
    pointPanel->ShowItem(rowIndex[kObjectGroup], light && light->object.flag);
    RefreshColourButton();
    RefreshIcons();
    // Hidden rows change the panel's height, so the panel is laid out before the dialog, and Fit
    // shrinks or grows the window last.
    pointPanel->Layout();
    Layout();
    Fit();
}

void LightSRCGUI_cls::RefreshColourButton()
{
    if (!pointPanel) return;
    pointPanel->UpdateControls(rowIndex[kColour], MultiNumericalInputsBase_cls::kNoId, true);
}

void LightSRCGUI_cls::RefreshIcons()
{
    itemPictures.clear();
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // A point without a record gets the plain picture, so the list always has one picture per
        // point.
        const bool spot = lights && i < lights->GetRecordCount() &&
                          lights->GetRecord(i).type.value == LightSourceItem_cls::kSpot;
        itemPictures.push_back(icons[spot ? 1 : 0]);
    }
    if (!selectorPanel) return;
    if (auto* selector = dynamic_cast<IconSelector_cls*>(selectorPanel->GetItemWindow(selectorIndex))) {
        selector->SetIcons(itemPictures);
        selector->SetCellCount(count);
        selector->Refresh();
    }
}

void LightSRCGUI_cls::AddLight()
{
    if (!lights) return;
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    // The record goes in first, at the end of the list (index 2 when there are two lights), so
    // that it is there when OnAddItem creates the parameter and the rows are bound to it.
    lights->AddLightUndoable(GetCount(), LightSourceItem_cls());
    wxCommandEvent add(wxEVT_BUTTON, kAddId);
    OnAddItem(add);
    history.EndBlock();
    RefreshIcons();
}

void LightSRCGUI_cls::RemoveLight()
{
    if (GetCount() < 1 || !lights) return;
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    // The index is read before the parameter goes, because the removal can move the selection. If
    // ConfirmRemoveItem returns false the record stays, and the block is still closed.
    const int32_t index = GetCurrentIndex();
    if (ConfirmRemoveItem()) lights->RemoveLightUndoable(index);
    history.EndBlock();
    // The rows may still point into the record just removed.
    BindSelectedPoint();
}

void LightSRCGUI_cls::ChooseColour()
{
    const int32_t index = GetCurrentIndex();
    if (GetCount() < 1 || !lights || index >= lights->GetRecordCount()) return;
    ColourDialogEX* colours = GetColourDialogEX();
    if (!colours) return;
    colours->SetColour(lights->GetLightColour(index));
    if (colours->ShowModal() != wxID_OK) return;
    // The dialog's bytes are stored as 0 to 1, so 51 becomes 0.2. FillLightEntry and
    // LightColourBytes take a channel above 1 as being on the 0 to 255 scale.
    const float rgb[3] = {static_cast<float>(colours->GetRed()) / 255.0f,
                          static_cast<float>(colours->GetGreen()) / 255.0f,
                          static_cast<float>(colours->GetBlue()) / 255.0f};
    lights->SetLightColour(index, rgb);
    PostCommandToMain(kLightFullRefresh);
}

void LightSRCGUI_cls::OnAddButton(wxCommandEvent&) { AddLight(); }
void LightSRCGUI_cls::OnRemoveButton(wxCommandEvent&) { RemoveLight(); }
void LightSRCGUI_cls::OnColourButton(wxCommandEvent&) { ChooseColour(); }
