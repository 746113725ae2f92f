/*
 * Lays out a user object's row, keeps its visible items in step with the chosen kind, and carries
 * out its button operations. BuildRow hands the panel pointers to the object's own settings and
 * stores the item indices that UpdateControls and the dialogs later look up, so it has to run
 * before either has an effect. Buttons 1 to 3 go through the row to FitToBox, ChooseFont and
 * EditText on the object. The two string dialogs meet in EditObjectStringItem, which compares,
 * writes, records the undo step and refreshes, while FitToBox writes the placement and commits it.
 */
#include "objects/PovObjectGUI.h"

#include <memory>

#include <wx/fontdata.h>
#include <wx/fontdlg.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "core/Parameter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "objects/PovObject.h"
#include "povray/PovRay.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextEntryDialogEX.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

// The panel's widths are set ahead of the items they are meant for, so moving an Add call across
// such a line in BuildRow can change its layout.
constexpr int32_t kObjectWideLabels = 65;
constexpr int32_t kObjectNarrowLabels = 45;
constexpr int32_t kObjectButtonWidth = 60;
// The slider runs in hundredths: 0 to 2 in steps of 0.01.
constexpr double kObjectSliderTop = 200.0;
constexpr int32_t kObjectSliderSteps = 100;
// A multi-line field that also takes the tab key.
constexpr int32_t kObjectTextStyle = 96;
// Each button's command is this base plus its number, and the same number goes to SetButton and
// OnButton. The numbers don't follow the order in the panel, where the order is 0, 3, 2, 1.
constexpr int kObjectFirstButton = FilterGUI_cls::kFirstButtonCommand;
// These are positions in the kinds array of BuildRow, since the choice stores its index as the
// kind. Reordering that array without these constants would show the wrong settings.
constexpr uint32_t kRowCylinder = 3;
constexpr uint32_t kRowArrow = 4;
constexpr uint32_t kRowText = 5;
constexpr uint32_t kRowWiredBox = 6;
constexpr uint32_t kRowMesh = 7;
constexpr uint32_t kRowPlugIn = 8;

// The callback receives just a window, so the row is looked up from it; a window without a row is
// ignored.
void OnObjectChoiceChanged(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

// Writes the chosen description only when it returns true, so a cancelled dialog leaves the
// caller's string as it was.
bool RunObjectFontDialog(wxWindow* parent, const wxString& current, wxString& chosen)
{
    wxFontData data;
    wxFont font;
    // A description the toolkit cannot parse sets no initial font, and the dialog then opens on
    // its own default.
    if (font.SetNativeFontInfoUserDesc(current)) data.SetInitialFont(font);
    wxFontDialog dialog(parent, data);
    dialog.SetTitle(wxString());
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFont picked = dialog.GetFontData().GetChosenFont();
    // An invalid font after OK counts as a cancel, since it has no usable description to store.
    if (!picked.IsOk()) return false;
    chosen = picked.GetNativeFontInfoUserDesc();
    return true;
}

// Writes a string setting through its row item and records it as one undo
// step; the same text records nothing.
void EditObjectStringItem(PovObject_cls& object, int32_t item, const wxString& after)
{
    FilterGUI_cls* row = object.GetRow();
    MultiNumericalInputsPanel_cls* inputs = row ? row->GetInputs() : nullptr;
    FilterParamList_cls* list = object.GetList();
    // Covers a row that has no panel yet, an object outside a list, and an item index still at its
    // initial -1.
    if (!inputs || !list || item < 0 || item >= static_cast<int32_t>(inputs->items.size())) return;
    // The old text must be read before SetItemString, because the item works on the setting itself
    // and would afterwards give the new text for both sides of the undo step.
    const wxString before = inputs->items[static_cast<size_t>(item)].GetValeuWXStr();
    if (before == after) return;
    row->SetItemString(item, after);
    row->UpdateAllControls(false);
    PushValueEdit<wxString>(GetCommandHistory(), *list, object.GetFullName(), item, before, after);
    object.PostRefresh();
}

} // namespace

PovObjectGUI_cls::PovObjectGUI_cls(PovObject_cls* owner) : FilterWithTextureGUI_cls(owner), object(owner) {}

// One chooser serves all rows. It is made on the first call and returned by reference, which is
// how SetFontChooser replaces it.
PovObjectGUI_cls::FontChooser& PovObjectGUI_cls::GetFontChooser()
{
    static FontChooser chooser = RunObjectFontDialog;
    return chooser;
}

void PovObjectGUI_cls::SetFontChooser(FontChooser chooser)
{
    // An empty chooser brings the font dialog back; stored as it is, it would make the call in
    // ChooseFont throw std::bad_function_call.
    GetFontChooser() = chooser ? std::move(chooser) : FontChooser(RunObjectFontDialog);
}

void PovObjectGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    // The choices keep the pointers; "Mesh", "PlugIn" and the plug-in's own
    // names are shown as they are.
    static const wxString kinds[PovObjectData_cls::kKindCount] = {
        _("Plane"), _("Box"), _("Sphere"), _("Cylinder/Cone"), _("Arrow"), _("Text"), _("Wired Box"), wxT("Mesh"),
        wxT("PlugIn")};
    static const wxString plugins[] = {wxT("TOMTREE.inc")};
    static const wxString trees[] = {wxT("Birch"), wxT("Olive"), wxT("Palm")};
    static const wxString qualities[] = {wxT("Low Quality"), wxT("High Quality")};
    static const wxString adjusts[] = {_("Perspective"), _("Sqrt"), _("Constant")};
    static const wxString materials[] = {_("Material Color"), _("Original Color")};

    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovObjectData_cls& data = object->ObjectData();
    // Choice items take a signed pointer while these settings are unsigned. The cast points the
    // item at the setting's own storage, so the data must not move while the panel uses it.
    auto asInt = [](ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); };

    panel->labelWidth = kObjectWideLabels;
    typeItem = panel->AddChoiceItem(asInt(data.kind), PovObjectData_cls::kKindCount, kinds, wxT("Object Type"));
    // A group is a header followed by its members. With pairSize at 2 it spans three indices,
    // which is why UpdateControls shows three items from each stored group index; adding a member
    // means changing both.
    pluginGroup = panel->AddGroup(&pairSize, wxString());
    panel->AddChoiceItem(asInt(data.pluginType), 1, plugins, wxString());
    const int32_t helpItem = panel->AddButtonItem(kObjectFirstButton + 0, _("Plugin Help"));
    treeGroup = panel->AddGroup(&pairSize, wxString());
    panel->AddChoiceItem(asInt(data.pluginTree), 3, trees, wxString());
    panel->AddChoiceItem(asInt(data.pluginQuality), 2, qualities, wxString());
    colourGroup = panel->AddGroup(&pairSize, wxString());
    AddColorModeChoice(panel, asInt(data.material.colorType));
    AddColorBar(panel);
    shapeGroup = panel->AddSliderItem(2, &data.shapeParameter.value, wxT("Shape Param"), -2, -2);
    // The slider also takes several indices in a row: the range belongs to the item just after
    // shapeGroup, and three items are shown or hidden together.
    panel->SetRange(0.0, kObjectSliderTop, shapeGroup + 1, kObjectSliderSteps);

    panel->labelWidth = kObjectNarrowLabels;
    faceGroup = panel->AddGroup(&pairSize, wxString());
    panel->AddItem(Item::kBool, &data.textFaceCamera.flag, _("Face Camera"));
    panel->AddChoiceItem(asInt(data.textAdjustType), 3, adjusts, wxString());
    textGroup = panel->AddGroup(&pairSize, wxString());
    textItem = panel->AddItem(Item::kString, data.text.GetValuePointer(), wxT("Text"));
    // Acts on the item added last, so it has to follow the text field directly.
    panel->GetLastItem().textStyle = kObjectTextStyle;
    panel->ClearSpaceSelectsAll();
    panel->buttonWidth = kObjectButtonWidth;
    const int32_t editorItem = panel->AddButtonItem(kObjectFirstButton + 3, _("Editor"));
    panel->buttonWidth = -1;
    pathItem = panel->AddItem(Item::kPath, data.meshPath.GetValuePointer(), wxT("Path"));
    fontGroup = panel->AddGroup(&pairSize, wxString());
    // The font's description ("DejaVu Sans 24") takes the row beside its
    // button, so that it shows whole.
    panel->controlWidth = -1;
    fontItem = panel->AddItem(Item::kString, data.textFont.GetValuePointer(), wxString());
    panel->buttonWidth = kObjectButtonWidth;
    const int32_t fontButton = panel->AddButtonItem(kObjectFirstButton + 2, _("Font"));
    // This group's index is not kept: its members, "offset 0.5" and "Auto Resize", show for
    // different kinds and are switched one by one.
    panel->AddGroup(&pairSize, wxString());
    panel->buttonWidth = -1;
    panel->controlWidth = -1;

    panel->labelWidth = -1;
    meshOffsetItem = panel->AddItem(Item::kBool, &data.meshOffset.flag, wxT("offset 0.5"));
    autoResizeItem = panel->AddButtonItem(kObjectFirstButton + 1, _("Auto Resize"));
    meshColourItem = panel->AddChoiceItem(asInt(data.materialType), 2, materials, wxT("Color"));
    openItem = panel->AddItem(Item::kBool, &data.open.flag, wxT("open"));

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    // The items' controls are read only after Realize, which takes the collected items into the
    // row's sizer.
    SetButton(0, panel->items[static_cast<size_t>(helpItem)].control);
    SetButton(1, panel->items[static_cast<size_t>(autoResizeItem)].control);
    SetButton(2, panel->items[static_cast<size_t>(fontButton)].control);
    SetButton(3, panel->items[static_cast<size_t>(editorItem)].control);
    if (auto* path = dynamic_cast<AtoWXSTextPathCtrl_cls*>(panel->items[static_cast<size_t>(pathItem)].control)) {
        path->wildcard = wxT("all|*|WaveFront OBJ (*.obj)|*.obj|Povray Mesh2 (*.pov)|*.pov");
        // The control gets the address of the member, so UpdateControls can change the starting
        // directory by assigning the string.
        path->defaultDirectory = &browseDirectory;
    }
    FillColorModeChoice();

    panel->AddCallback([](void* window, void*) { OnObjectChoiceChanged(static_cast<wxWindow*>(window)); },
                       Inputs::kChoiceChanged);
    BindTextureHandlers(panel);
    BindPanelHandlers(panel, OnObjectChoiceChanged);
    // Hides what the current kind doesn't use, now that all the indices are known.
    UpdateControls();
}

void PovObjectGUI_cls::UpdateControls()
{
    // Done before the early return, so that a folded row also keeps its browsing directory
    // current.
    if (PovRay_cls* povRay = GetPovRay()) browseDirectory = povRay->workingDir.GetValue();
    // A negative typeItem means BuildRow has not assigned the indices yet.
    if (!inputs || IsFolded() || typeItem < 0) return;
    const PovObjectData_cls& data = object->ObjectData();
    // For example, kind 6 (Wired Box) leaves the shape, colour and "Auto Resize" items showing
    // beside the type choice, which is never hidden here.
    const uint32_t k = data.kind.value;
    const bool text = k == kRowText;
    inputs->ShowItems(faceGroup, 3, text);
    inputs->ShowItems(textGroup, 3, text);
    inputs->ShowItems(fontGroup, 3, text);
    inputs->ShowItems(pathItem, 1, k == kRowMesh);
    inputs->ShowItems(meshOffsetItem, 1, k == kRowMesh);
    inputs->ShowItems(meshColourItem, 1, k == kRowMesh);
    inputs->ShowItems(autoResizeItem, 1, k == kRowMesh || k == kRowWiredBox);
    inputs->ShowItems(openItem, 1, k == kRowCylinder);
    inputs->ShowItems(shapeGroup, 3, k == kRowCylinder || k == kRowArrow || k == kRowWiredBox);
    inputs->ShowItems(pluginGroup, 3, k == kRowPlugIn);
    inputs->ShowItems(treeGroup, 3, k == kRowPlugIn && data.pluginType.value == 0);
    inputs->ShowItems(colourGroup, 3, k != kRowPlugIn);
    RefreshColorBar();
    // Comes last, so that the layout is worked out from the final set of visible items.
    RelayoutPanel();
}

void PovObjectGUI_cls::OnButton0()
{
    ShowMessageBox(GetPanel(), _("Description of TOMTREE.inc"), _("Plugin description"));
}

void PovObjectGUI_cls::OnButton1() { object->FitToBox(GetPanel()); }

void PovObjectGUI_cls::OnButton2() { object->ChooseFont(GetPanel()); }

void PovObjectGUI_cls::OnButton3() { object->EditText(GetPanel()); }

// ---- the entry's button operations

void PovObject_cls::EditText(wxWindow* parent)
{
    // Without a row of this type there is no item index to write through, so the dialog is not
    // even opened.
    auto* objectRow = dynamic_cast<PovObjectGUI_cls*>(row.get());
    if (!objectRow) return;
    TextEntryDialogEX_cls dialog(parent, wxString(), _("Text Editor"), ObjectData().text.GetValue(), 0);
    if (dialog.ShowModal() != wxID_OK) return;
    wxString entered = dialog.GetValue();
    // Only trailing white space goes: "Tree \n" becomes "Tree", while leading blanks stay. Adding
    // blanks at the end of "Tree" thus records nothing.
    entered.Trim(true);
    EditObjectStringItem(*this, objectRow->GetTextItem(), entered);
}

void PovObject_cls::ChooseFont(wxWindow* parent)
{
    auto* objectRow = dynamic_cast<PovObjectGUI_cls*>(row.get());
    if (!objectRow) return;
    wxString chosen;
    if (!PovObjectGUI_cls::GetFontChooser()(parent, ObjectData().textFont.GetValue(), chosen)) return;
    EditObjectStringItem(*this, objectRow->GetFontItem(), chosen);
}

void PovObject_cls::FitToBox(wxWindow* panel)
{
    Parameter_cls* parameter = GetParameter();
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    double min[3];
    double max[3];
    // The placement needs six values, centre then size. GetBoxSize is tested last because it fills
    // min and max, which hold nothing before it succeeds.
    if (!parameter || parameter->GetDimension() < 6 || !controller || !controller->GetBoxSize(min, max)) return;
    double* value = parameter->GetValue();
    for (int axis = 0; axis < 3; ++axis) {
        // An axis from 2 to 10 gives centre 6 and size 8.
        value[axis] = (min[axis] + max[axis]) / 2.0;
        value[3 + axis] = max[axis] - min[axis];
    }
    // The loop writes straight into the parameter's values, so the commit waits until all six are
    // in place.
    CommitParameter(-1.0);
    if (row) row->UpdateAllControls(false);
    PostRefresh();
}
