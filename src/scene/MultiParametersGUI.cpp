/*
 * Builds the item selector of a list editor, turns its events into changes of the list, and draws
 * the items in a 3D view. A pick, an add or a confirmed removal changes the list first, then calls
 * the derived dialog's OnItemSelected; adding and removing go on to UpdateItemSelector, which fits
 * the widgets to the new count. Drawing reads the values the items already hold and evaluates
 * nothing itself, so they must have been evaluated for the wanted time beforehand. The GL code
 * multiplies onto the caller's matrix and restores it afterwards.
 */
#include "scene/MultiParametersGUI.h"

#include <algorithm>

#include <GL/gl.h>

#include <wx/sizer.h>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "core/MessageBox.h"
#include "scene/PathDrawParams.h"
#include "view/GLGlyphs.h"
#include "view/GizmoPlacement.h"
#include "widgets/FieldCommit.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"

// Only the list pointer is stored here. A derived dialog may pass itself as the list, as
// MultiPointInputGUI_cls does, and its list part may not be constructed yet, so nothing may be
// called through the pointer at this point.
MultiParametersGUI_cls::MultiParametersGUI_cls(MultiParameters_cls* list, wxWindow* parent, const wxString& title,
                                               const wxPoint& position, const wxSize& size, const wxString& artName,
                                               long style)
    : wxDialogEXKey(parent, wxID_ANY, title, position, size, artName, style, "dialogBox"), list(list)
{
}

MultiParametersGUI_cls::~MultiParametersGUI_cls() = default;

void MultiParametersGUI_cls::AlignPanelWidths()
{
    int width = GetClientSize().GetWidth() - 8;
    for (MultiNumericalInputsPanel_cls* panel : {selectorPanel, pointPanel})
        if (panel) width = std::max(width, panel->GetBestSize().GetWidth());
    // This needs a second pass, because the width is final only after both panels were measured.
    // With a client width of 300 the start is 292; a panel whose best width is 310 raises both to
    // 310.
    for (MultiNumericalInputsPanel_cls* panel : {selectorPanel, pointPanel})
        if (panel) panel->SetMinWidth(width);
}

void MultiParametersGUI_cls::CreateItemSelector(wxSizer* parentSizer, int addId, int removeId)
{
    selectorPanel = new MultiNumericalInputsPanel_cls(&selectorPanel, this, wxID_ANY, wxDefaultPosition,
                                                      wxDefaultSize, wxSIMPLE_BORDER, "window");
    MultiNumericalInputsPanel_cls& panel = *selectorPanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 80;
    panel.buttonWidth = 24;
    panel.comboWidth = 60;
    panel.minWidth = 180;

    panel.AddGroup(&selectorGroupSize, wxString());
    selectorIndex = panel.AddItem(NumericalInputItem_cls::kIcons, list->GetCurrentIndexVariable(), wxString());
    panel.items[selectorIndex].icons = &itemPictures;
    panel.SetRange(0, list->GetCount(), selectorIndex);
    addIndex = panel.AddButtonItem(addId, "+");
    removeIndex = panel.AddButtonItem(removeId, "-");
    panel.Realize(parentSizer, true, -1);

    Bind(wxEVT_COMBOBOX, &MultiParametersGUI_cls::OnSelectorChoice, this, panel.GetItemId(selectorIndex));
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnAddItem, this, addId);
    Bind(wxEVT_BUTTON, &MultiParametersGUI_cls::OnRemoveItem, this, removeId);
    // The callback captures the list pointer and not the dialog, so the list has to outlive the
    // panel's transfers.
    MultiParameters_cls* target = list;
    panel.AddCallback([target](void*, void*) { target->ClampCurrent(); },
                      MultiNumericalInputsBase_cls::kTransferred);
    // This reaches the pure virtual UpdateEnable, so a selector can't be created from this base's
    // constructor. An override must also cope with a point panel that does not exist yet.
    UpdateItemSelector();
}

void MultiParametersGUI_cls::OnSelectorChoice(wxCommandEvent& event)
{
    // The panel has already written the pick into the current index.
    list->ClampCurrent();
    // The hook runs after the clamp, since an override may use the current index to fetch its
    // item.
    OnItemSelected();
    event.Skip(false);
}

void MultiParametersGUI_cls::UpdateItemSelector()
{
    if (selectorPanel) {
        const int32_t count = list->GetCount();
        // The window and the panel's own item record each carry an enabled state; both are set
        // from the same test so that they agree. An empty list disables removal.
        if (wxWindow* remove = selectorPanel->GetItemWindow(removeIndex)) remove->Enable(count >= 1);
        selectorPanel->items[removeIndex].enabled = count >= 1;
        selectorPanel->SetRange(0, count, selectorIndex);
        if (auto* selector = dynamic_cast<IconSelector_cls*>(selectorPanel->GetItemWindow(selectorIndex))) {
            // The cell count is set before the selection, so that the selected index has a cell:
            // index 2 needs three cells.
            selector->SetCellCount(count);
            selector->SetSelection(list->GetCurrentIndex());
        }
        selectorPanel->UpdateControls(selectorIndex, MultiNumericalInputsBase_cls::kNoId, true);
        selectorPanel->Refresh();
    }
    UpdateEnable();
}

void MultiParametersGUI_cls::OnAddItem(wxCommandEvent&)
{
    list->AddNewItem();
    list->ClampCurrent();
    OnItemSelected();
    UpdateItemSelector();
}

void MultiParametersGUI_cls::OnRemoveItem(wxCommandEvent&) { ConfirmRemoveItem(); }

bool MultiParametersGUI_cls::ConfirmRemoveItem()
{
    // Guards the calls that don't come from the button, which is disabled for an empty list. False
    // means either nothing to remove or a declined question, and the list is unchanged in both
    // cases.
    if (list->GetCount() < 1) return false;
    const std::string text = FormatC("Remove Item %d ?\n", list->GetCurrentIndex());
    if (!AskYesNoStd(this, "Remove Item", text.c_str())) return false;
    list->RemoveCurrentItem();
    OnItemSelected();
    UpdateItemSelector();
    return true;
}

void MultiParametersGUI_cls::OnClose(wxCommandEvent&)
{
    // Closing by Cancel keeps nothing typed and not taken.
    DropTypedText(this);
    if (pointPanel) pointPanel->UpdateControls(MultiNumericalInputsBase_cls::kAll, MultiNumericalInputsBase_cls::kNoId,
                                               false);
    CloseDialog(wxID_CANCEL);
}

void MultiParametersGUI_cls::DrawItemGL(int32_t index, bool highlighted, int primitive, double scale)
{
    // An empty list fails this test for every index, so callers need not check the count.
    if (index < 0 || index >= list->GetCount()) return;
    Parameter_cls& item = list->GetItem(index);
    if (!item.IsVisible()) return;

    const float* colour = item.KeyColour(highlighted, true);
    glColor4fv(colour);
    const double* value = item.GetValue();
    glPushMatrix();
    // GL applies the last transform first: a vertex is scaled by the argument, then by the item's
    // component 3, and only then moved. With x = 2, a scale of 0.5 and no further scaling, a
    // vertex at x = 1 lands at 2.5.
    glTranslated(value[0], value[1], value[2]);
    item.ScaleByComponent(3);
    glScaled(scale, scale, scale);
    CallPrimitiveList(primitive);
    glPopMatrix();

    // The path is drawn after the pop, because its points are positions of their own and must not
    // be moved or scaled by the item's current value.
    const PathDrawParams& path = GetPathDrawParams();
    item.DrawPath3D(path.frameCount, path.rangeStart, path.rangeEnd, path.markerSize, path.tickStep, highlighted,
                    true);

    // Selected keys get their own yellow, brighter for a highlighted item, to stand out from the
    // glyph at the current value.
    if (highlighted)
        glColor4f(1.0f, 1.0f, 0.2f, 1.0f);
    else
        glColor4f(0.7f, 0.7f, 0.1f, 1.0f);
    const double noOffset[3] = {0.0, 0.0, 0.0};
    for (int32_t k = 0; k < item.GetKeyCount(); ++k) {
        const KeyFrame_cls* key = item.GetKey(k);
        if (!key || !key->selected) continue;
        glPushMatrix();
        // Applies the key's position and fourth value in the same order as above, so key glyphs
        // are sized like the item's.
        SetKeyTransform(item, k, noOffset, 0);
        glScaled(scale, scale, scale);
        CallPrimitiveList(primitive);
        glPopMatrix();
    }
}

// Multiplies onto the current matrix without saving it, so the caller pushes and pops around it. A
// missing key or one with fewer than three values changes nothing. The offset comes before the
// scale and so is not scaled: values (1, 2, 3, 2) with offset (1, 0, 0) take the vertex (1, 0, 0)
// to (4, 2, 3).
void MultiParametersGUI_cls::SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                             int32_t)
{
    const KeyFrame_cls* key = parameter.GetKey(keyIndex);
    if (!key || key->values.size() < 3) return;
    glTranslated(key->values[0], key->values[1], key->values[2]);
    if (offset) glTranslated(offset[0], offset[1], offset[2]);
    if (key->values.size() > 3) glScaled(key->values[3], key->values[3], key->values[3]);
}

void MultiParametersGUI_cls::DrawItemGizmo(GizmoPlacement& gizmo, const double* target, double scale, int32_t index,
                                           CameraRecord_cls& scratch, int mode)
{
    if (index < 0 || index >= list->GetCount()) return;
    Parameter_cls& item = list->GetItem(index);
    const double noOffset[3] = {0.0, 0.0, 0.0};
    const double angles[3] = {0.0, 0.0, 0.0};
    // The manipulator keeps its own size on screen; the scale is the item
    // glyphs' and does not reach it.
    (void)scale;
    // A true result means the manipulator was handled at the selected keys; the current value is
    // only the fallback.
    if (gizmo.DrawAtSelectedKeys(item, nullptr, nullptr, noOffset, mode, angles)) return;
    // A temporary record with fixed axes; only its position is replaced, by the item's first three
    // values.
    CameraRecord_cls record(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0);
    const double* value = item.GetValue();
    for (int i = 0; i < 3; ++i) record.position[i] = value[i];
    glPushMatrix();
    gizmo.DrawAtRecord(record, noOffset, target, scratch, mode, angles);
    glPopMatrix();
}
