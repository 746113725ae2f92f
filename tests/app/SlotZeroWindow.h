#pragma once
// A shown main window with data in slot 0, for the tests of filter entries
// added through the menu: their rows, their advanced dialogs and the views'
// pixels. The fixture's test opens its own data (OpenInSlotZero, or the core
// object directly followed by TakeSlotZero).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterBase.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "support/CheckBoxClick.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace apptest {

class SlotZeroWindow : public CoreTest {
protected:
    // Opens the file as File > Open data file does; slot 0 then holds one
    // sequence and its list only the Volume entry.
    void OpenInSlotZero(const std::filesystem::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        TakeSlotZero();
        ASSERT_EQ(list->GetCount(), 1);
    }
    // The window shown as in the program, the commands its parts post handed
    // to it as the program's presenter does, and a cube of data of that edge
    // opened in slot 0 as File > Open data file opens it.
    void ShowWithDataInSlotZero(const char* name, uint32_t edge, const vxtest::VoxelFn& density)
    {
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        vxtest::WriteDf3(dir / name, edge, edge, edge, 8, density);
        OpenInSlotZero(dir / name);
    }
    // File > Save image sequence, the output name and size set in its
    // dialog, and a click on its "Render Anim" button.
    void StartImageSequence(const std::filesystem::path& pattern, int width, int height)
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
        Flush();
        ImgSequence_cls& sequence = *core->GetImageSequence();
        ASSERT_TRUE(sequence.IsGUIShown()) << "the command shows the dialog";
        sequence.SetPath(Name(pattern));
        sequence.outputWidth = width;
        sequence.outputHeight = height;
        sequence.UpdateGUI(true);
        ImgSequenceGUI_cls* dialog = sequence.GetDialog();
        ASSERT_NE(dialog, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, ImgSequenceGUI_cls::kRenderButton);
        click.SetEventObject(dialog->GetRenderButton());
        dialog->GetEventHandler()->ProcessEvent(click);
        Flush();
    }
    // Slot 0's list and panel, once its data is open.
    void TakeSlotZero()
    {
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        ASSERT_EQ(data.GetSlot(0).GetSequences().size(), 1u);
        list = dynamic_cast<FilterParamList_cls*>(&data.GetSlotParams(0));
        ASSERT_NE(list, nullptr);
        panel = frame->GetControlArea()->GetSlotPanel(0);
    }

    std::vector<unsigned char> Paint()
    {
        return vxtest::PaintWhenReady(*frame->GetCanvas(0), [] { Flush(); });
    }
    // The volume alone: the cameras' glyphs and their manipulator follow the
    // time line's row and the parameter under the manipulator, which the
    // entries' edits and their undo change.
    std::vector<unsigned char> PaintVolume()
    {
        frame->GetCanvas(0)->showItems.flag = false;
        SetActiveParameter(nullptr);
        return Paint();
    }
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        return vxtest::CountDifferingPixels(a, b, frame->GetCanvas(0)->GetClientSize());
    }
    // The mean x of a Wavefront mesh's vertices: where an exported surface stands.
    static double MeanVertexX(const std::filesystem::path& obj)
    {
        std::istringstream text(vxtest::ReadFileBytes(obj));
        double sum = 0.0;
        int n = 0;
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("v ", 0) != 0) continue;
            sum += std::stod(line.substr(2));
            ++n;
        }
        return n ? sum / n : -1.0;
    }
    const DF3Frame_cls& Shown() { return frame->GetDataController()->GetSlot(0).GetCurrentFrame(); }
    uint8_t Filtered(uint32_t x, uint32_t y, uint32_t z)
    {
        return Shown().filtered.get()[Shown().GetVoxelIndex(x, y, z)];
    }

    // The entry a menu command appends to slot 0's list, its row shown.
    template <typename Entry> Entry* AddFromMenu(int command)
    {
        const int32_t count = list->GetCount();
        WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
        EXPECT_EQ(list->GetCount(), count + 1);
        auto* entry = dynamic_cast<Entry*>(list->GetAt(list->GetCount() - 1));
        EXPECT_NE(entry, nullptr);
        if (entry) EXPECT_TRUE(panel->HasPanel(entry->GetRow()->GetPanel())) << "the row shows in slot 0's panel";
        return entry;
    }
    // A left click on the row selects its entry; then a command of the row's
    // context menu ("Up" moves it one place towards the front).
    void RowMenu(FilterBase_cls* entry, int command)
    {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        wxWindow* row = entry->GetRow()->GetPanel();
        click.SetEventObject(row);
        click.SetId(row->GetId());
        row->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(entry->IsSelected());
        wxCommandEvent menu(wxEVT_MENU, command);
        menu.SetEventObject(panel);
        panel->ProcessWindowEvent(menu);
        Flush();
    }
    void MoveUpFromRowMenu(FilterBase_cls* entry) { RowMenu(entry, FilterPanels_cls::kMenuUp); }
    // Opens the entry's advanced dialog from its row's context menu; while
    // it is up, `during` works on it through the real mouse and keys, and
    // must close it.
    void InAdvancedDialog(FilterBase_cls* entry, const std::function<void(MultiNumericalInputs_cls&)>& during)
    {
        bool reached = false;
        bool busy = false;
        wxTimer step;
        step.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            MultiNumericalInputs_cls* dialog = ShownInputsDialog();
            if (busy || reached || !dialog || !vxtest::WaitRealized(dialog)) return;
            busy = true;
            reached = true;
            during(*dialog);
            busy = false;
        });
        step.Start(15);
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog was not closed";
            if (MultiNumericalInputs_cls* dialog = ShownInputsDialog()) dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(60000);
        RowMenu(entry, FilterPanels_cls::kMenuAdvancedSetting);
        guard.Stop();
        step.Stop();
        Flush();
        EXPECT_TRUE(reached) << "the advanced dialog opened";
    }
    // Ticks or clears check box `item` of the entry's row as a click does.
    static void TickRow(FilterBase_cls* entry, int32_t item, bool value)
    {
        vxtest::ClickCheckBox(entry->GetRow()->GetInputs()->items[item].control, value);
        Flush();
    }
    // Drags a row's slider through the values and lets it go there, as the
    // mouse does: the thumb's track events, then its release.
    static void DragSlider(wxSlider* slider, std::initializer_list<int> through)
    {
        ASSERT_NE(slider, nullptr);
        int last = 0;
        for (int at : through) {
            last = at;
            slider->SetValue(at);
            wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), at, wxHORIZONTAL);
            event.SetEventObject(slider);
            slider->HandleWindowEvent(event);
            Flush();
        }
        for (wxEventType type : {wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
            wxScrollEvent event(type, slider->GetId(), last, wxHORIZONTAL);
            event.SetEventObject(slider);
            slider->HandleWindowEvent(event);
            Flush();
        }
    }
    // Opens the advanced dialog as the filter panel does and ticks or clears
    // its check box n, then OK.
    void SetAdvancedBox(FilterBase_cls* entry, size_t n, bool value)
    {
        bool done = false;
        frame->CallAfter([&done, n, value] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top);
                if (!dialog || !dialog->IsModal() || dialog->items.size() <= n || !dialog->okButton) continue;
                auto* box = dynamic_cast<wxCheckBox*>(dialog->items[n].control);
                if (!box) continue;
                box->SetValue(value);
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog->okButton);
                dialog->okButton->GetEventHandler()->ProcessEvent(ok);
                done = true;
            }
        });
        entry->OpenSettings();
        ASSERT_TRUE(done) << "the dialog showed its check box";
        Flush();
    }

    // The leaves of a menu and its sub-menus, in menu order.
    static void MenuCommands(wxMenu* menu, std::vector<wxMenuItem*>& out)
    {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            if (item->GetSubMenu())
                MenuCommands(item->GetSubMenu(), out);
            else
                out.push_back(item);
        }
    }
    // The modal multi-input dialog on screen, if any.
    static MultiNumericalInputs_cls* ShownInputsDialog()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top); dialog && dialog->IsModal()) return dialog;
        return nullptr;
    }
    // Types the value into component `item` of the key value dialog of the
    // entry's time-line row, then OK.
    void TypeKeyValue(const wxString& label, int item, const char* value)
    {
        bool reached = false;
        wxTheApp->CallAfter([&] {
            MultiNumericalInputs_cls* dialog = ShownInputsDialog();
            if (!dialog) return;
            static_cast<wxTextCtrl*>(dialog->GetItemWindow(item))->ChangeValue(value);
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            ok->HandleWindowEvent(click);
            reached = true;
        });
        // A dialog that never got its value is closed, so the test goes on.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (MultiNumericalInputs_cls* dialog = ShownInputsDialog()) dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(10000);
        GetFilterGlobals().timeLine->EditFilterKeyValues(label, 0, 0, 0, 0);
        guard.Stop();
        Flush();
        EXPECT_TRUE(reached) << "the key value dialog opened";
    }

    vxtest::TempDir dir;
    FilterParamList_cls* list = nullptr;
    FilterPanels_cls* panel = nullptr;
};

} // namespace apptest
