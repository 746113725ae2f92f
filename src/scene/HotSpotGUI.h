#pragma once
// "Hot Spot Configure": the modeless dialog of the hot spots, and the list
// of their "HSpot" parameters (its MultiParameters_cls part), so it is made
// with the hot-spot list at start-up and lives as long as the main window.
//
// The item selector shows the hot-spot icon once per hot spot, with "+"
// (6542, one undo step) and "-" (6543, after a question, one undo step).
// The point panel binds "x", "y", "z", "scale" and "strength" to the current
// hot spot's value at the scene time; an edit becomes a key there (none when
// it equals the curve). With no hot spot the five fields are unbound and
// labelled "-". A new hot spot is (0, 0, 0, 0.25, 2).
// GUI thread only.
#include <cstdint>

#include "scene/MultiPointInput.h"

class HotSpots_cls;

class HotSpotGUI_cls : public MultiPointInputGUI_cls {
public:
    static constexpr int kAddId = 6542;
    static constexpr int kRemoveId = 6543;
    static constexpr int kFieldCount = 5;

    HotSpotGUI_cls(HotSpots_cls* hotSpots, wxWindow* parent, const wxPoint& position, const wxSize& size);

    void BuildPanels(wxSizer* sizer) override;
    void OnItemSelected() override;
    void OnItemInserted() override;
    void OnItemRemoved() override;
    void BindSelectedPoint() override;
    void OnRead() override;

    // The list goes before the dialog: every hot spot is removed, rows included.
    void DetachHotSpots();

private:
    HotSpots_cls* hotSpots;
    // What unbound fields point at, so no control ever writes through null.
    double placeholder[kFieldCount] = {};
};
