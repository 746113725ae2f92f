/*
 * Builds and runs the dialog that edits colour maps, each a four-channel parameter whose key times
 * run from 0 to 1 while the slider counts 0 to 255. The controller holds the maps, the position
 * and the input fields; the widgets only show them. A slider move goes through SyncFromSlider into
 * the controller's position and then UpdateFromData, which redraws everything that depends on map
 * or position. Edits change the current map through its own key operations or the controller's
 * commit, and the dialog's handlers then call UpdateFromData and post refresh commands to the main
 * window. The position has to be stored before anything is looked up at it.
 */
#include "scene/CustomColorGUI.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/UserPresenter.h"
#include "render/PreviewProperty.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ButtonColour.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/GraphPanel.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

// One slider step as key time. It goes along with the time to the map calls that find, step to,
// replace or delete a key, so a position and a key are matched on the slider's grid.
constexpr double kStep = 1.0 / 255.0;
constexpr int kFullRefresh = 6103;
constexpr int kColourRefresh = 6107;
constexpr int kMapsAddedOrRemoved = 6111;
// Posted by each UpdateFromData, so also when only the slider has moved.
constexpr int kMapsChanged = 6112;
constexpr int kBarHeight = 18;
constexpr int kColourButtonWidth = 80;
constexpr int kPositionMax = 255;

// Curve functions get the controller as their user data; channel c of the
// current map, clamped, times the weight.
GraphPanel_cls::CurveFunction ChannelCurve(int channel, bool timesPosition)
{
    return [channel, timesPosition](double t, void* user) {
        // The graph hands back its userData as a void pointer, so it must have been stored as a
        // CustomColor_cls pointer. With none stored the channel reads as a constant 0.5.
        auto* colours = static_cast<CustomColor_cls*>(user);
        const double value = colours ? colours->GetChannelValue(t, channel, true, -1) : 0.5;
        // The weighted form fades towards position 0: a channel value of 0.8 at t = 0.5 is drawn
        // as 0.4.
        return timesPosition ? value * t : value;
    };
}

// Exact comparison of the first three channels; the fourth is not looked at.
bool SameColour(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The colour refresh matters to the preview only while it uses an RGBA texture; without a preview
// nothing is posted.
void PostColourRefreshIfRGBA()
{
    PreviewProperty_cls* preview = GetPreviewProperty();
    if (preview && preview->IsRGBATexture()) PostCommandToMain(kColourRefresh);
}

} // namespace

// Registers how the controller's view is made; no window exists until the factory is called. The
// rectangle store is attached after construction, so the constructor's own Fit runs before the
// dialog has a store.
void InstallCustomColorDialog()
{
    SetCustomColorViewFactory([](CustomColor_cls& owner, wxWindow* parent) -> CustomColorView_cls* {
        const wxRect rect = owner.GetSavedRect();
        auto* dialog = new CustomColorGUI_cls(&owner, parent, rect.GetPosition(), rect.GetSize());
        dialog->SetRectStore(owner.GetRectStore());
        return dialog;
    });
}

CustomColorGUI_cls::CustomColorGUI_cls(CustomColor_cls* colours, wxWindow* parent, const wxPoint& position,
                                       const wxSize& size)
    : MultiParametersGUI_cls(colours, parent, _("Custom Color"), position, size, wxT("wxART_COLOR"),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      controller(colours)
{
    SetCloseId(kCloseId);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(row);

    auto* left = new wxBoxSizer(wxVERTICAL);
    densityBar = new PanelColorBar_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kBarHeight));
    densityBar->caption = wxT("color * density");
    colourBar = new PanelColorBar_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kBarHeight));
    for (PanelColorBar_cls* bar : {densityBar, colourBar}) {
        const bool weighted = bar == densityBar;
        // The curves are added in the order red, green, blue, and the two bars differ only in the
        // weighting by position.
        for (int c = 0; c < 3; ++c) bar->AddCurve(ChannelCurve(c, weighted), kCurveSamples);
        bar->userData = controller;
        bar->cursorOn = true;
        bar->SetMinSize(wxSize(200, kBarHeight));
        left->Add(bar, wxSizerFlags(0).Expand().Border(wxALL, 2));
    }
    graph = new GraphPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(200, 120));
    const wxColour curveColours[3] = {*wxRED, *wxGREEN, *wxBLUE};
    // Curve c shows channel c; UpdateFromData adds its dots under the same numbers.
    for (int c = 0; c < 3; ++c) {
        graph->AddCurve(ChannelCurve(c, false), kCurveSamples);
        graph->SetLastCurveColour(curveColours[c]);
    }
    graph->userData = controller;
    graph->cursorOn = true;
    graph->dotsOn = true;
    graph->ResetDots();
    left->Add(graph, wxSizerFlags(1).Expand().Border(wxALL, 2));

    // The stored position is clamped because the slider needs a start value within its range: 300
    // would start at 255.
    slider = new wxSlider(this, wxID_ANY, std::clamp(controller->position, 0, kPositionMax), 0, kPositionMax);
    left->Add(slider, wxSizerFlags(0).Expand().Border(wxALL, 2));
    // One drag can send both events. The handler reads the slider and not the event, so a second
    // call just sets the same position again. Thumb tracking is not bound, so the dialog follows
    // when the thumb is let go.
    slider->Bind(wxEVT_SCROLL_CHANGED, &CustomColorGUI_cls::OnSliderChanged, this);
    slider->Bind(wxEVT_SCROLL_THUMBRELEASE, &CustomColorGUI_cls::OnSliderChanged, this);
    slider->Bind(wxEVT_SCROLL_PAGEUP, &CustomColorGUI_cls::OnSliderPageUp, this);
    slider->Bind(wxEVT_SCROLL_PAGEDOWN, &CustomColorGUI_cls::OnSliderPageDown, this);

    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    addKeyButton = new wxButton(this, kAddKeyId, wxT("Add Key"));
    removeKeyButton = new wxButton(this, kRemoveKeyId, wxT("Remove Key"));
    colourButton = new wxButton(this, kColourButtonId, wxString(), wxDefaultPosition, wxSize(kColourButtonWidth, -1));
    keyRow->Add(addKeyButton, wxSizerFlags(0).Border(wxALL, 2));
    keyRow->Add(removeKeyButton, wxSizerFlags(0).Border(wxALL, 2));
    keyRow->AddStretchSpacer(1);
    keyRow->Add(colourButton, wxSizerFlags(0).Border(wxALL, 2));
    left->Add(keyRow, wxSizerFlags(0).Expand());
    row->Add(left, wxSizerFlags(1).Expand());

    auto* right = new wxBoxSizer(wxVERTICAL);
    CreateItemSelector(right, kAddMapId, kRemoveMapId);
    // "+" adds a whole red-to-yellow map, "-" asks first: both are this
    // dialog's own steps, not the base's plain ones.
    MultiParametersGUI_cls* base = this;
    // Unbind finds a handler only by the same event type, method, object and id it was bound with,
    // hence the base method and the base pointer.
    Unbind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnAddItem, base, kAddMapId);
    Unbind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnRemoveItem, base, kRemoveMapId);
    BuildPanels(right);
    right->AddSpacer(8);
    right->AddStretchSpacer(1);
    auto* mapRow = new wxBoxSizer(wxHORIZONTAL);
    mapRow->Add(new wxButton(this, kClrShiftId, wxT("Clr Shift")), wxSizerFlags(0).Border(wxALL, 2));
    mapRow->Add(new wxButton(this, kInvertId, wxT("Invert")), wxSizerFlags(0).Border(wxALL, 2));
    mapRow->AddStretchSpacer(1);
    right->Add(mapRow, wxSizerFlags(0).Expand());
    row->Add(right, wxSizerFlags(0).Expand());

    // These ids match the cases of OnButton; a new button needs an entry in both places.
    for (int id : {kAddMapId, kRemoveMapId, kAddKeyId, kRemoveKeyId, kColourButtonId, kInvertId, kClrShiftId})
        Bind(wxEVT_BUTTON, &CustomColorGUI_cls::OnButton, this, id);
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnClose, base, kCloseId);
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnClose, base, wxID_CANCEL);
    Bind(wxEVT_SIZE, &CustomColorGUI_cls::OnSize, this);

    row->SetSizeHints(this);
    Fit();
    // These two come last because they use the selector, the graph, the buttons and the input
    // panel made above. Opening the dialog changes no map, so no full refresh is asked for.
    BuildMapIcons();
    UpdateFromData(false);
}

CustomColorGUI_cls::~CustomColorGUI_cls() = default;

// Lays out the template choice, the four slider rows and the density box. The rows are given the
// addresses of the controller's own fields, so a transfer from the controls writes straight into
// the controller, and the callbacks then decide what happens to the map.
void CustomColorGUI_cls::BuildPanels(wxSizer* sizer)
{
    inputPanel = new MultiNumericalInputsPanel_cls(&inputPanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                                   "window");
    MultiNumericalInputsPanel_cls& panel = *inputPanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 60;
    panel.comboWidth = 120;
    // Room for the spin controls' arrows beside the sliders.
    panel.minWidth = 260;

    // The array is static so that the pointer passed to AddChoiceItem stays valid after this
    // function returns. It is filled again for each dialog built.
    static wxString templateLabels[CustomColor_cls::kTemplateCount];
    for (int i = 0; i < CustomColor_cls::kTemplateCount; ++i) templateLabels[i] = CustomColor_cls::kTemplateLabels[i];
    const int32_t templateRow =
        panel.AddChoiceItem(&templateChoice, CustomColor_cls::kTemplateCount, templateLabels, wxT("Template"));
    // Adds a label with a slider and a spin control on the same integer, and returns the label's
    // index. These are the three items that UpdateFromData enables or disables together. SetRange
    // names no item, so it directly follows the one it belongs to.
    auto sliderRow = [&](int* value, const wxString& label) {
        const int32_t header = panel.AddGroup(&pairSize, label);
        panel.AddItem(Item::kSliderInt, value, wxString());
        panel.SetRange(0, kPositionMax);
        panel.AddItem(Item::kSpin, value, wxString());
        panel.SetRange(0, kPositionMax);
        return header;
    };
    indexRow = sliderRow(&controller->position, wxT("Index"));
    redRow = sliderRow(&controller->red, wxT("R"));
    greenRow = sliderRow(&controller->green, wxT("G"));
    blueRow = sliderRow(&controller->blue, wxT("B"));
    // The flag is a byte holding 0 or 1, which reads and writes as a bool.
    panel.AddItem(Item::kBool, reinterpret_cast<bool*>(&controller->currentDensityFlag), wxT("*density"));

    panel.AddCallback(
        [this, templateRow](void*, void* event) {
            (void)event;
            controller->ApplyTemplate(templateChoice);
            // The choice works like a menu: it falls back to entry 0 once the template is applied,
            // and the forced update of its row shows that, so the same template can be taken
            // again.
            templateChoice = 0;
            if (inputPanel) inputPanel->UpdateControls(templateRow, MultiNumericalInputsBase_cls::kNoId, true);
        },
        MultiNumericalInputsBase_cls::kChoiceChanged);
    // By the time this runs the controls have written their values into the controller's fields,
    // and CommitInputs takes them from there.
    panel.AddCallback([this](void*, void*) { controller->CommitInputs(); },
                      MultiNumericalInputsBase_cls::kTransferred);
    // A click on "*density" reaches the flag through a transfer, like a typed value.
    panel.AddCallback(
        [this](void*, void*) {
            if (inputPanel) inputPanel->TransferFromControls(MultiNumericalInputsBase_cls::kAll);
        },
        MultiNumericalInputsBase_cls::kPanelCheckBox);
    panel.Realize(sizer, true, -1);
    // A template replaces the map: it is applied once the user takes the
    // entry, not at each key that steps through the list on the way.
    if (auto* templates = dynamic_cast<AtoiComboCtrl_cls*>(panel.GetItemWindow(templateRow)))
        templates->ActOnChoiceOnly();
}

// ---- view interface

void CustomColorGUI_cls::UpdateAllControls(bool force)
{
    if (inputPanel) inputPanel->UpdateAllControls(force);
    if (selectorPanel) selectorPanel->UpdateAllControls(force);
}

// Brings the whole dialog in line with the current map and position, and works without a current
// map too. The refresh flag only adds the main window's full refresh, so callers pass false for a
// mere change of position.
void CustomColorGUI_cls::UpdateFromData(bool refresh)
{
    // Done first, because the input fields, the swatch and the curves below are all read from the
    // curve.
    controller->RecomputeAllTangents();

    // Old dots go even when there is no current map, so a removed map leaves none behind.
    graph->ResetDots();
    if (Parameter_cls* map = controller->GetCurrent()) {
        for (const KeyFrame_cls& key : map->GetKeys())
            for (int c = 0; c < 3 && c < static_cast<int>(key.values.size()); ++c)
                graph->AddDot(c, key.time, key.values[static_cast<size_t>(c)]);
    }

    const bool atKey = controller->HasKeyAtPosition();
    removeKeyButton->Enable(atKey);
    // The count 3 covers a row's label, slider and spin control. The Index row is switched along
    // with the colour rows, as all four edit the key at the position.
    for (int32_t header : {indexRow, redRow, greenRow, blueRow}) inputPanel->EnableItems(header, 3, atKey);
    // Away from a key too: a later transfer of the panel (the density box,
    // a template) must not take the last key visited to this position.
    controller->previousPosition = controller->position;

    UpdateItemSelector();
    // Has to precede both the control update, which shows these fields, and the swatch below,
    // which is painted from them.
    controller->RefreshInputsFromCurve();
    inputPanel->UpdateAllControls(false);
    RepaintCurves();

    // Without a map there is nothing to add a key to or to colour, so both buttons are disabled
    // and the swatch turns gray.
    const bool hasMap = controller->GetCurrent() != nullptr;
    addKeyButton->Enable(hasMap);
    colourButton->Enable(hasMap);
    const wxColour swatch = hasMap ? wxColour(controller->swatchRed, controller->swatchGreen, controller->swatchBlue)
                                   : wxColour(wxT("GRAY"));
    PaintButtonColours(colourButton, swatch, swatch);

    PostCommandToMain(kMapsChanged);
    if (refresh) PostCommandToMain(kFullRefresh);
}

// Repaints the map pictures and the two bars only; dots, input fields and button states stay as
// they are.
void CustomColorGUI_cls::RefreshMaps()
{
    BuildMapIcons();
    densityBar->Refresh();
    colourBar->Refresh();
}

void CustomColorGUI_cls::SetPositionSlider(int position, bool refresh)
{
    // Setting a wxSlider from code sends no scroll event, so the position is passed on by hand
    // afterwards.
    slider->SetValue(std::clamp(position, 0, kPositionMax));
    SyncFromSlider(refresh);
}

// Makes one 16 by 16 picture per map, in map order, and hands the list to the selector. Callers
// that add or remove a map run this before UpdateFromData, which updates the selector.
void CustomColorGUI_cls::BuildMapIcons()
{
    itemPictures.clear();
    for (int32_t map = 0; map < controller->GetCount(); ++map) {
        wxImage image(16, 16);
        for (int x = 0; x < 16; ++x) {
            unsigned char rgb[3];
            // Column x samples the map at x / 16, so the last column shows 0.9375 and not the very
            // end. The clamped value fits a byte and is cut, not rounded: 0.5 gives 127.
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<unsigned char>(controller->GetChannelValue(x / 16.0, c, true, map) * 255.0);
            for (int y = 0; y < 16; ++y) image.SetRGB(x, y, rgb[0], rgb[1], rgb[2]);
        }
        itemPictures.emplace_back(image);
    }
    if (selectorPanel) {
        if (auto* selector = dynamic_cast<IconSelector_cls*>(selectorPanel->GetItemWindow(selectorIndex))) {
            selector->SetIcons(itemPictures);
            selector->Refresh();
        }
    }
}

// ---- position and keys

void CustomColorGUI_cls::SyncFromSlider(bool refresh)
{
    // The position goes in first: GetPositionValue and the key lookups of UpdateFromData work from
    // it.
    controller->position = slider->GetValue();
    const double at = controller->GetPositionValue();
    // The three cursors move together; their repaint comes with UpdateFromData.
    for (GraphPanel_cls* panel : {static_cast<GraphPanel_cls*>(densityBar), static_cast<GraphPanel_cls*>(colourBar),
                                  graph})
        panel->cursorX = at;
    UpdateFromData(refresh);
}

// Moves the position to the next key without changing the map, hence no full refresh.
void CustomColorGUI_cls::GoToNextKey()
{
    Parameter_cls* map = controller->GetCurrent();
    if (!map) return;
    const double next = map->NextKeyTime(controller->GetPositionValue(), kStep);
    // Adding 0.5 rounds to the nearest slider step: a key at 0.2 lands on 51, one at 0.5 on 128.
    SetPositionSlider(static_cast<int>(next * kPositionMax + 0.5), false);
}

void CustomColorGUI_cls::GoToPrevKey()
{
    Parameter_cls* map = controller->GetCurrent();
    if (!map) return;
    const double previous = map->PrevKeyTime(controller->GetPositionValue(), kStep);
    SetPositionSlider(static_cast<int>(previous * kPositionMax + 0.5), false);
}

// Builds a key with the colour the curve already has at the position, so adding it keeps the
// colour there. The fourth channel is set to 1, and no tangents are given for the automatic type.
KeyFrame_cls CustomColorGUI_cls::CurveColourKey()
{
    const double at = controller->GetPositionValue();
    double values[4] = {0.0, 0.0, 0.0, 1.0};
    for (int c = 0; c < 3; ++c) values[c] = controller->GetChannelValue(at, c, true, -1);
    KeyFrame_cls key(4);
    key.Set(at, KeyFrameType::HERMITE_AUTO, values, nullptr, nullptr, false);
    return key;
}

void CustomColorGUI_cls::AddKey()
{
    Parameter_cls* map = controller->GetCurrent();
    if (!map) return;
    KeyFrame_cls key = CurveColourKey();
    const int32_t standing = map->FindKeyAt(key.time, kStep);
    // A key already standing here is left alone only when both type and colour agree. One with the
    // same colour but another type is still replaced by an automatic key.
    if (standing >= 0) {
        const KeyFrame_cls* old = map->GetKey(standing);
        // The same key again would only fill the history with a no-op.
        if (old && old->type == key.type && old->values.size() >= 3 && SameColour(old->values.data(), key.values.data()))
            return;
    }
    map->ReplaceKey(key, KeyFrame_cls(), kStep);
    UpdateFromData(true);
}

void CustomColorGUI_cls::RemoveKey()
{
    Parameter_cls* map = controller->GetCurrent();
    // The lookup keeps a call away from a key from doing anything, whatever state the button is
    // in.
    if (!map || map->FindKeyAt(controller->GetPositionValue(), kStep) < 0) return;
    map->DeleteKeyAt(controller->GetPositionValue(), kStep);
    // A lone key moved to 0 changed the map as well.
    UpdateFromData(true);
    ColoursChanged();
}

void CustomColorGUI_cls::PickColour()
{
    Parameter_cls* map = controller->GetCurrent();
    ColourDialogEX* dialog = GetColourDialogEX();
    if (!map || !dialog) return;
    // Brings the fields up to date first, so the colour dialog opens with the curve's colour at
    // the position and not with values left from an earlier one.
    controller->RefreshInputsFromCurve();
    dialog->SetColourRGB(controller->swatchRed, controller->swatchGreen, controller->swatchBlue);
    if (dialog->ShowModal() == wxID_OK) {
        const double at = controller->GetPositionValue();
        if (map->FindKeyAt(at, kStep) >= 0) {
            controller->red = dialog->GetRed();
            controller->green = dialog->GetGreen();
            controller->blue = dialog->GetBlue();
            // With equal previous and current positions the commit changes the key's colour and
            // leaves the key where it is.
            controller->previousPosition = controller->position;
            controller->CommitInputs();
        } else {
            // The new key carries the chosen colour from the start: one step,
            // and nothing stored when the user cancels.
            const double values[4] = {dialog->GetRed() / 255.0, dialog->GetGreen() / 255.0, dialog->GetBlue() / 255.0,
                                      1.0};
            // The chosen bytes were divided by 255 for the key, so 51 is stored as 0.2.
            KeyFrame_cls key(4);
            key.Set(at, KeyFrameType::HERMITE_AUTO, values, nullptr, nullptr, false);
            map->ReplaceKey(key, KeyFrame_cls(), kStep);
            controller->previousPosition = controller->position;
            UpdateFromData(true);
            ColoursChanged();
        }
    }
    // Reached after a cancel as well, so the dialog shows the map's state again however the choice
    // ended.
    UpdateFromData(false);
}

// ---- maps

void CustomColorGUI_cls::AddMap()
{
    CommandHistory_cls& history = GetCommandHistory();
    // The new map and its second key form one undo block. Nothing between begin and end may return
    // early, or the block would stay open.
    history.BeginBlock();
    controller->AddNewItem();
    // The current index is brought into range before GetCurrent is asked for the map to extend.
    controller->ClampCurrent();
    if (Parameter_cls* map = controller->GetCurrent()) {
        const double yellow[4] = {1.0, 1.0, 0.0, 1.0};
        KeyFrame_cls key(4);
        // The key goes to the far end, position 255, and gives the map its yellow; the start
        // colour comes with the new item.
        key.Set(1.0, KeyFrameType::HERMITE_AUTO, yellow, nullptr, nullptr, false);
        map->ReplaceKey(key, KeyFrame_cls(), kStep);
    }
    history.EndBlock();
    BuildMapIcons();
    UpdateFromData(true);
    PostCommandToMain(kMapsAddedOrRemoved);
}

void CustomColorGUI_cls::RemoveMap()
{
    // A refusal leaves the maps as they are, so nothing is rebuilt or posted.
    if (!ConfirmRemoveItem()) return;
    BuildMapIcons();
    UpdateFromData(true);
    PostCommandToMain(kMapsAddedOrRemoved);
}

// Moves each key's colours on by one channel: (1.0, 0.5, 0.0) becomes (0.5, 0.0, 1.0), and three
// presses restore the start. Tangents turn along with the values so that each curve keeps its
// shape, and the fourth channel stays in place.
void CustomColorGUI_cls::ShiftChannels()
{
    Parameter_cls* map = controller->GetCurrent();
    if (!map) return;
    std::vector<KeyFrame_cls> keys = map->GetKeys();
    for (KeyFrame_cls& key : keys)
        for (std::vector<double>* array : {&key.values, &key.tangent1, &key.tangent2})
            if (array->size() >= 3) std::rotate(array->begin(), array->begin() + 1, array->begin() + 3);
    // The edit is put together in a separate parameter that takes over the map's state and then
    // the changed keys. The live map changes only in AssignUndoable, as a whole and not key by
    // key.
    Parameter_cls shifted(4, map->GetName());
    shifted.AssignState(*map);
    shifted.RestoreKeys(keys);
    map->AssignUndoable(shifted);
    AfterWholeMapEdit();
}

// Mirrors the map in time, so a key at 0.2 moves to 0.8 with its colour unchanged.
void CustomColorGUI_cls::InvertMap()
{
    Parameter_cls* map = controller->GetCurrent();
    if (!map) return;
    std::vector<KeyFrame_cls> keys = map->GetKeys();
    for (KeyFrame_cls& key : keys) key.time = 1.0 - key.time;
    // Mirroring reverses the key order: 0, 0.2, 1 becomes 1, 0.8, 0. The keys are sorted by time
    // again before they are restored.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyFrame_cls& a, const KeyFrame_cls& b) { return a.time < b.time; });
    Parameter_cls mirrored(4, map->GetName());
    mirrored.AssignState(*map);
    mirrored.RestoreKeys(keys);
    map->AssignUndoable(mirrored);
    AfterWholeMapEdit();
}

// Shared end of the shift and the inversion, where any key may have changed. The fields are read
// from the new curve before the controller's own interface is updated with force, and the dialog
// itself follows after that.
void CustomColorGUI_cls::AfterWholeMapEdit()
{
    controller->RefreshInputsFromCurve();
    controller->RefreshGUI();
    controller->UpdateGUI(true);
    UpdateFromData(false);
    PostColourRefreshIfRGBA();
}

// Follow-up to an edit of single keys: the controller's interface is updated without force, and
// the main window hears of it only for an RGBA preview.
void CustomColorGUI_cls::ColoursChanged()
{
    controller->UpdateGUI(false);
    PostColourRefreshIfRGBA();
}

// Refresh only marks a window for painting, so repeated calls during one edit cost little.
void CustomColorGUI_cls::RepaintCurves()
{
    graph->Refresh();
    densityBar->Refresh();
    colourBar->Refresh();
}

// ---- events

void CustomColorGUI_cls::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kAddMapId: AddMap(); break;
    case kRemoveMapId: RemoveMap(); break;
    case kAddKeyId: AddKey(); break;
    case kRemoveKeyId: RemoveKey(); break;
    case kColourButtonId: PickColour(); break;
    case kInvertId: InvertMap(); break;
    case kClrShiftId: ShiftChannels(); break;
    // An id not handled here is passed on to other handlers.
    default: event.Skip(); break;
    }
}

void CustomColorGUI_cls::OnSliderChanged(wxScrollEvent&) { SyncFromSlider(false); }
// Paging jumps between keys. The search starts from the controller's stored position and not from
// where the slider's page step has put the thumb; the slider is then set to the key found.
void CustomColorGUI_cls::OnSliderPageUp(wxScrollEvent&) { GoToPrevKey(); }
void CustomColorGUI_cls::OnSliderPageDown(wxScrollEvent&) { GoToNextKey(); }

void CustomColorGUI_cls::OnSize(wxSizeEvent& event)
{
    RepaintCurves();
    // Skipping lets wxWidgets go on to lay out the sizers for the new size.
    event.Skip();
}
