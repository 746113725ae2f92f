#pragma once
// The running program with every field it has on the screen: data in slot 0,
// one row of every kind the Filter menu adds, every tool window the menus
// open (each beside the main window), found in the windows themselves. A box
// a command opens by itself (a question, a modal dialog) is answered Cancel
// from the loop once it is on the screen, as a user would answer it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "WindowsUp.h"
#include "core/CFormat.h"
#include "objects/PovObject.h"
#include "objects/PovObjectGUI.h"
#include "support/RealInput.h"
#include "widgets/MultiNumericalInputsBase.h"

namespace apptest {

// The text a form's field shows for its variable, as the field writes it;
// false for an item that is no text, number or choice field, or whose value
// has no text (a choice outside its list).
inline bool ModelText(const NumericalInputItem_cls& item, wxString& text)
{
    using Item = NumericalInputItem_cls;
    if (!item.var || !item.control) return false;
    switch (item.type) {
    case Item::kInt:
    case Item::kInt2:
    case Item::kSpin:
    case Item::kSpinNoTab:
        text = wxString(FormatC("%d", *static_cast<const int32_t*>(item.var)));
        return true;
    case Item::kFloat:
        text = wxString(FormatC("%g", static_cast<double>(*static_cast<const float*>(item.var))));
        return true;
    case Item::kDouble:
        text = wxString(FormatC("%g", *static_cast<const double*>(item.var)));
        return true;
    case Item::kChoice: {
        const int64_t index = static_cast<int64_t>(*static_cast<const int32_t*>(item.var)) - item.first;
        if (!item.choices || index < 0 || index >= item.count) return false;
        text = item.choices[index];
        return true;
    }
    case Item::kString:
    case Item::kPath:
        text = *static_cast<const wxString*>(item.var);
        return true;
    default:
        return false;
    }
}

// Shown, or a click away: a notebook's other pages count as shown.
inline bool IsShownInItsWindow(wxWindow* window)
{
    for (; window && !window->IsTopLevel(); window = window->GetParent())
        if (!window->IsShown() && !dynamic_cast<wxBookCtrlBase*>(window->GetParent())) return false;
    return window && window->IsShown();
}

inline void ForEachWindow(wxWindow* window, const std::function<void(wxWindow*)>& visit)
{
    visit(window);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) ForEachWindow(child, visit);
}

inline std::vector<wxWindow*> ShownTopWindows()
{
    std::vector<wxWindow*> tops;
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown()) tops.push_back(top);
    return tops;
}

// Every form shown in the windows.
inline std::vector<MultiNumericalInputsBase_cls*> ShownForms(const std::vector<wxWindow*>& tops = ShownTopWindows())
{
    std::vector<MultiNumericalInputsBase_cls*> forms;
    for (wxWindow* top : tops)
        ForEachWindow(top, [&](wxWindow* window) {
            if (auto* form = dynamic_cast<MultiNumericalInputsBase_cls*>(window); form && IsShownInItsWindow(window))
                forms.push_back(form);
        });
    return forms;
}

// The window's title, the notebook pages it lies on, its label.
inline std::string FieldPlace(wxWindow* control, const wxString& label, int32_t type)
{
    std::string pages;
    for (wxWindow* window = control; window && !window->IsTopLevel(); window = window->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window->GetParent()))
            if (const int page = book->FindPage(window); page != wxNOT_FOUND)
                pages = "\"" + book->GetPageText(page).utf8_string() + "\" / " + pages;
    const wxWindow* top = wxGetTopLevelParent(control);
    std::ostringstream place;
    place << "\"" << (top ? top->GetLabel().utf8_string() : std::string("?")) << "\" / " << pages << "\""
          << label.utf8_string() << "\" (a " << typeid(*control).name() << ", item type " << type << ")";
    return place.str();
}

class EveryFieldWindow : public SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("cube000.df3", 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
        UsePovWorkingDirectory(frame, dir / "pov");
        modalGuard.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(top);
                    dialog && dialog->IsModal() && windowsUp.IsUp(dialog) && closeModal) {
                    closedModal.push_back(dialog->GetTitle().utf8_string());
                    OnModalUp(dialog);
                    dialog->EndModal(wxID_CANCEL);
                }
        });
        modalGuard.Start(200);
    }
    void TearDown() override
    {
        modalGuard.Stop();
        SlotZeroWindow::TearDown();
    }

    // A modal box on the screen, just before it is answered Cancel.
    virtual void OnModalUp(wxDialog*) {}

    // The commands of a menu and of its submenus, in their order.
    static std::vector<int> Commands(wxMenu* menu)
    {
        std::vector<int> ids;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (wxMenu* sub = item->GetSubMenu()) {
                const std::vector<int> inner = Commands(sub);
                ids.insert(ids.end(), inner.begin(), inner.end());
            } else if (!item->IsSeparator() && !item->IsCheckable()) {
                ids.push_back(item->GetId());
            }
        }
        return ids;
    }

    // Every row the Filter menu adds, one of each kind, in slot 0.
    void AddEveryRowKind()
    {
        for (int id : Commands(frame->GetFilterMenu())) {
            if (id == cmd::AdvancedFilterSetting) continue;
            const int32_t before = list->GetCount();
            WidgetCommon_cls::PostCommandEvent(frame, id);
            Flush();
            EXPECT_EQ(list->GetCount(), before + 1) << "menu command " << id << " adds a row";
        }
        ASSERT_TRUE(vxtest::WaitUntil([] { return !ProjectLoadPending; }));
        Flush();
    }

    // Every tool window of the Dialog menu, and those the other menus open
    // (the render settings, the preferences, the scene): shown, each beside
    // the main window.
    void OpenEveryToolWindow()
    {
        std::vector<int> ids = Commands(frame->GetDialogMenu());
        for (int id : {cmd::RenderingPreference, cmd::AdvancedPovRaySetting, cmd::Preference, cmd::SceneConfig})
            ids.push_back(id);
        for (int id : ids) {
            const std::vector<wxWindow*> before = ShownTopWindows();
            const size_t modalBefore = closedModal.size();
            WidgetCommon_cls::PostCommandEvent(frame, id);
            Flush();
            wxWindow* opened = nullptr;
            const bool shown = vxtest::WaitUntil(
                [&] {
                    for (wxWindow* top : ShownTopWindows())
                        if (std::find(before.begin(), before.end(), top) == before.end()) opened = top;
                    return (opened && vxtest::IsRealized(opened)) || closedModal.size() > modalBefore;
                },
                10000);
            EXPECT_TRUE(shown) << "menu command " << id << " shows a tool window";
            // Beside the main window, which so stays in sight.
            if (opened) opened->Move(frame->GetScreenRect().GetRight() + 10, 0);
        }
    }

    PovObject_cls* TextObject()
    {
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (auto* object = dynamic_cast<PovObject_cls*>(list->GetAt(i)); object && object->ObjectData().kind.value == 5)
                return object;
        return nullptr;
    }
    wxWindow* TextField()
    {
        PovObject_cls* object = TextObject();
        auto* row = object ? dynamic_cast<PovObjectGUI_cls*>(object->GetRow()) : nullptr;
        return row && row->GetInputs() ? row->GetInputs()->GetItemWindow(row->GetTextItem()) : nullptr;
    }

    // File > Open project, answered with the file, until the read is done.
    bool OpenProject(const std::filesystem::path& project)
    {
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        const bool read = vxtest::WaitUntil([] { return !ProjectLoadPending; });
        fileAnswer.clear();
        Flush();
        return read;
    }

    WindowsUp windowsUp;
    wxTimer modalGuard;
    bool closeModal = true;
    std::vector<std::string> closedModal;
};

} // namespace apptest
