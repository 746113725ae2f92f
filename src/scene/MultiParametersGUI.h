#pragma once
// The dialog base of every list editor (hot spots, lights, custom colours).
//
// It adds to a MultiParameters_cls what a window needs: an item selector
// panel (an icon selector bound to the list's current index, and "+" and
// "-" buttons), the removal question, and the drawing of items and their
// selected keys in a 3D view. List behaviour itself (inserting, removing,
// undo, rows) stays with the list; the dialog only calls it.
//
// The selector's "+" and "-" buttons are re-sent by the panel as commands
// with the ids given to CreateItemSelector; the dialog binds those ids to
// OnAddItem and OnRemoveItem, and the selector's selection to OnItemSelected.
// Every transfer from the selector clamps the list's current index, so a
// stale selector value never points past the end.
//
// The question goes through the presenter, so tests answer it.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>

#include "animation/MultiParameters.h"
#include "widgets/wxDialogEXKey.h"

class GizmoPlacement;
class CameraRecord_cls;
class MultiNumericalInputsPanel_cls;
class wxSizer;

class MultiParametersGUI_cls : public wxDialogEXKey, public DrawPath_cls {
public:
    MultiParametersGUI_cls(MultiParameters_cls* list, wxWindow* parent, const wxString& title, const wxPoint& position,
                           const wxSize& size, const wxString& artName, long style);
    ~MultiParametersGUI_cls() override;

    virtual void BuildPanels(wxSizer* sizer) = 0;
    virtual void UpdateEnable() = 0;
    virtual void OnItemSelected() = 0;

    void CreateItemSelector(wxSizer* parentSizer, int addId, int removeId);
    // Gives the selector and the point panel one width, the wider of the two
    // (and at least the dialog's client width), so their fields line up.
    void AlignPanelWidths();
    void UpdateItemSelector();
    void OnAddItem(wxCommandEvent& event);
    void OnRemoveItem(wxCommandEvent& event);
    // True when the current item was removed.
    bool ConfirmRemoveItem();
    void OnClose(wxCommandEvent& event);

    // One item at its current value, its curve and its selected keys, in the
    // current GL context; nothing for an invisible item or a bad index.
    void DrawItemGL(int32_t index, bool highlighted, int primitive, double scale);
    // The manipulator at the item's selected keys, or at its current value
    // when none is selected, in the manipulator mode (0 move, 2 rotate).
    void DrawItemGizmo(GizmoPlacement& gizmo, const double* target, double scale, int32_t index,
                       CameraRecord_cls& scratch, int mode = 0);
    void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                         int32_t positionOnly) override;

    MultiNumericalInputsPanel_cls* GetSelectorPanel() const { return selectorPanel; }
    MultiNumericalInputsPanel_cls* GetPointPanel() const { return pointPanel; }
    int32_t GetSelectorIndex() const { return selectorIndex; }
    int32_t GetAddIndex() const { return addIndex; }
    int32_t GetRemoveIndex() const { return removeIndex; }

protected:
    void OnSelectorChoice(wxCommandEvent& event);

    std::vector<wxBitmap> itemPictures;
    MultiParameters_cls* list;
    MultiNumericalInputsPanel_cls* selectorPanel = nullptr;
    MultiNumericalInputsPanel_cls* pointPanel = nullptr;
    int32_t selectorIndex = -1;
    int32_t addIndex = -1;
    int32_t removeIndex = -1;
    int32_t selectorGroupSize = 3;
};
