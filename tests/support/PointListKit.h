#pragma once
// A point list as the hot spots and lights build theirs, for tests: a
// controller that creates its dialog on Attach, and a dialog holding the item
// selector and x, y and z fields bound to the current point. Choosing a point
// selects its time-line row, a changed field is committed as a key, and
// reading a list clamps the current point.
#include <cstdint>

#include <wx/sizer.h>

#include "scene/MultiPointInput.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace vxtest {

// A point list's dialog as the hot spots and lights build theirs: the item
// selector, then x, y and z fields bound to the current point.
class PointDialog : public MultiPointInputGUI_cls {
public:
    PointDialog(wxWindow* parent, MultiPointInput_cls* owner, const wxString& countKey, const wxString& itemName,
                uint32_t dimension, int addId, int removeId)
        : MultiPointInputGUI_cls(parent, owner, itemName, wxDefaultPosition, wxDefaultSize, countKey, itemName,
                                 dimension, wxString())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        SetSizer(sizer);
        CreateItemSelector(sizer, addId, removeId);
        BuildPanels(sizer);
        UpdateItemSelector();
        Layout();
    }

    void BuildPanels(wxSizer* sizer) override
    {
        pointPanel = new MultiNumericalInputsPanel_cls(&pointPanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                       0, "window");
        pointPanel->SetButtonFlags(0);
        for (int i = 0; i < 3; ++i)
            pointPanel->AddItem(NumericalInputItem_cls::kDouble, &placeholder[i], wxString::Format("%c", "xyz"[i]));
        pointPanel->Realize(sizer, true, -1);
        // After the whole transfer, not per changed field: the commit refreshes
        // every field, which would undo typing not yet transferred.
        pointPanel->AddCallback([this](void*, void*) { CommitSelectedPoint(); },
                                MultiNumericalInputsBase_cls::kTransferred);
        BindSelectedPoint();
    }
    void BindSelectedPoint() override
    {
        Parameter_cls* point = PointToBind();
        for (int i = 0; i < 3; ++i) pointPanel->items[i].var = point ? &point->GetValue()[i] : &placeholder[i];
    }
    void OnItemSelected() override
    {
        if (GetOwner()) GetOwner()->SelectOnTimeline();
    }
    void OnRead() override
    {
        ClampCurrent();
        UpdatePanels();
        UpdateItemSelector();
    }

    double placeholder[3] = {0.0, 0.0, 0.0};
};

class PointList : public MultiPointInput_cls {
public:
    PointList(const wxString& prefix, const wxString& countKey, const wxString& itemName, uint32_t dimension,
              int addId, int removeId)
        : countKey(countKey), itemName(itemName), dimension(dimension), addId(addId), removeId(removeId)
    {
        SetPrefix(prefix);
    }
    void CreateGUI(wxWindow* parent) override
    {
        auto* created = new PointDialog(parent, this, countKey, itemName, dimension, addId, removeId);
        created->SetRectStore(GetRectStore());
        SetGUI(created);
    }
    PointDialog& Dialog() { return *static_cast<PointDialog*>(GetDialog()); }

private:
    wxString countKey, itemName;
    uint32_t dimension;
    int addId, removeId;
};

} // namespace vxtest
