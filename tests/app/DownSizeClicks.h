#pragma once
// The "Down Size" page reached and stepped as a user does it: its tab
// clicked in the upper notebook, a "+" of one of its spin controls clicked.
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include "app/FilterPanelPain.h"
#include "app/FrameMain.h"
#include "support/EventLoop.h"
#include "support/RealInput.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace apptest {

// Clicks the tab of the upper notebook's page with that label.
inline void ClickUpperTab(FrameMain_cls* frame, const wxString& label)
{
    wxNotebook* notebook = frame->GetControlArea()->GetUpperNotebook();
    int page = -1;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (notebook->GetPageText(i) == label) page = static_cast<int>(i);
    ASSERT_GE(page, 0) << "no page " << label;
    for (int y = 4; y < 40; y += 4)
        for (int x = 2; x < notebook->GetClientSize().x; x += 4)
            if (notebook->HitTest(wxPoint(x, y)) == page) {
                vxtest::ClickAt(notebook, wxPoint(x, y));
                ASSERT_TRUE(vxtest::YieldUntil([&] { return notebook->GetSelection() == page; }, 1000));
                // The page's controls are laid out and drawn by the window's own loop.
                vxtest::RunLoopUntil([] { return false; }, 300, true);
                return;
            }
    FAIL() << "the tab of " << label << " was not found";
}

// The page's spin controls in their order: "Layer" x y z, "Source Date" x y z.
inline std::vector<wxSpinCtrl*> DownSizeSpins(FrameMain_cls* frame)
{
    std::vector<wxSpinCtrl*> spins;
    for (NumericalInputItem_cls& item : frame->GetDownSizePage()->items)
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(item.control)) spins.push_back(spin);
    return spins;
}

// "+" of the spin, clicked again when the number did not change: GTK's
// notebook may take the first press after its tab was clicked.
inline void StepSpinUp(wxSpinCtrl* spin)
{
    const int before = spin->GetValue();
    for (int tries = 0; tries < 3 && spin->GetValue() == before; ++tries) {
        vxtest::ClickSpinButton(spin, true);
        vxtest::YieldUntil([spin, before] { return spin->GetValue() != before; }, 100);
    }
}

} // namespace apptest
