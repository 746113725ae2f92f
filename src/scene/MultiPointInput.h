#pragma once
// Point lists: named, key-framed 3D points edited in a dialog and tied to the
// time line (the hot spots "[HSpot]n" and the light positions "[Light]n").
//
// MultiPointInput_cls is the controller, living for the whole run;
// MultiPointInputGUI_cls is its dialog, which is at the same time the list
// that holds the points (its MultiParameters_cls part, built with rows, so
// every point has a time-line row labelled with the point's name). Kinds of
// points derive from both and supply the point panel.
//
// Three things are kept in step: the dialog's current item, the active row
// of the time line and the highlighted point in the views.
//  - Choosing an item in the dialog selects its row alone (SelectOnTimeline)
//    and asks the main window for a full refresh (command 6103).
//  - Activating a row makes its point current in its own dialog only
//    (SelectByName, which the time line calls on every point list).
//  - An insertion clears the time line's selection; after an add, its redo
//    or the undo of a removal the current point's row is selected again.
//  - Draw highlights the points whose rows are active.
// Edits of the current point become keys at the scene time through
// Parameter_cls::CommitValue: a value equal to the curve's adds nothing.
//
// The controller reaches the main window through PointListHost_cls: Attach
// takes the main window as the host when it is one; without a host no row
// counts as active and commits only refresh.
//
// A kind of point plugs in with two classes:
//  - a controller deriving from MultiPointInput_cls that sets its prefix
//    ("[Light]") and implements CreateGUI: it creates its dialog under the
//    parent at GetSavedRect(), hands it GetRectStore() and calls SetGUI;
//  - a dialog deriving from MultiPointInputGUI_cls (count key, item name,
//    dimension) whose constructor calls CreateItemSelector (sizer, add id,
//    remove id) and then BuildPanels, which creates pointPanel bound to the
//    current point and connects the panel's end-of-transfer callback to
//    CommitSelectedPoint. It implements BindSelectedPoint (rebind pointPanel
//    to PointToBind(), the current point, or to placeholders), OnItemSelected
//    (usually the owner's SelectOnTimeline) and, when its points are read
//    from a file, OnRead.
// The main window registers the controllers with SetTimeLineLinks and calls
// Attach once with itself.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "animation/TimeLineRowLinks.h"
#include "scene/MultiParametersGUI.h"
#include "scene/PointListHost.h"
#include "widgets/DialogControl.h"

class MultiPointInputGUI_cls;

class MultiPointInput_cls : public DialogControl_cls, public DrawItem_cls, public TimeLinePointList_cls {
public:
    MultiPointInput_cls();

    void SetPrefix(const wxString& text) { prefix = text; }
    const wxString& GetPrefix() const { return prefix; }
    void SetGUI(MultiPointInputGUI_cls* dialog);
    MultiPointInputGUI_cls* GetDialog() const { return dialog; }
    void SetHost(PointListHost_cls* host) { this->host = host; }
    PointListHost_cls* GetHost() const { return host; }

    // First call only: creates the dialog under the main window at the
    // default place; a main window that is a PointListHost_cls becomes the
    // host unless one was set.
    void Attach(wxWindow* mainWindow);
    void UpdateGUI(bool force) override;
    // The points at the current scene time; always true.
    bool UpdateTime();
    void SelectByName(const wxString& name) override;
    void SelectOnTimeline();
    // One point, or all for -1; then UpdateTime.
    void Draw(int primitive, double scale, int32_t index);
    // The first point whose row is active; -1 for none.
    int32_t FirstSelectedIndex();
    wxString PointName(int32_t index) const;

protected:
    MultiPointInputGUI_cls* dialog = nullptr;
    wxString prefix;
    wxWindow* mainWindow = nullptr;
    PointListHost_cls* host = nullptr;
};

class MultiPointInputGUI_cls : public MultiParametersGUI_cls, public MultiParameters_cls {
public:
    MultiPointInputGUI_cls(wxWindow* parent, MultiPointInput_cls* owner, const wxString& title,
                           const wxPoint& position, const wxSize& size, const wxString& countKey,
                           const wxString& itemName, uint32_t dimension, const wxString& artName);

    void OnItemInserted() override;
    void OnItemRemoved() override;
    void OnItemAdded() override { OnItemSelected(); }
    void UpdateEnable() override;
    // Rebinds the point panel's inputs to the current point (or to
    // placeholders when there is none).
    virtual void BindSelectedPoint() = 0;

    // Keys the point the panel is bound to at the scene time: the item shown
    // when the value was typed, also when the current index has moved on
    // since (a pick in a view or a row of the time line moves it before the
    // panel is bound to the new item).
    void CommitSelectedPoint();
    void UpdatePoints(double time);
    void UpdatePanels();

    MultiPointInput_cls* GetOwner() const { return owner; }

protected:
    // The current point, which BindSelectedPoint binds the panel to: what
    // was typed for the point bound until now is taken first (FieldCommit.h).
    Parameter_cls* PointToBind();

private:
    void RefreshSelectorPanel();

    MultiPointInput_cls* owner;
    // The point the panel is bound to, and the reading of the list it
    // belongs to (a re-read list binds anew).
    int32_t boundIndex = -1;
    uint64_t boundReading = 0;
    // The points' values the panels were last refreshed after.
    std::vector<double> refreshedValues;
};
