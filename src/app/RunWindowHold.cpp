#include "app/RunWindowHold.h"

#include <algorithm>
#include <cstddef>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/GtkCalls.h"
#include "widgets/WindowKeys.h"

namespace {

template <typename Item>
bool Contains(const std::vector<wxWeakRef<Item>>& refs, const Item* item)
{
    return std::any_of(refs.begin(), refs.end(), [item](const wxWeakRef<Item>& ref) { return ref.get() == item; });
}

bool IsModalBox(wxWindow* window)
{
    auto* dialog = dynamic_cast<wxDialog*>(window);
    return dialog && dialog->IsModal();
}

} // namespace

RunWindowHold_cls::~RunWindowHold_cls()
{
    // The widgets that outlive the hold must not call into it.
    StopWatching();
}

void RunWindowHold_cls::Watch(GtkWidget* widget, bool menuItem)
{
    if (!widget) return;
    if (!watchedWidgets.insert(widget).second) return;
    auto entry = std::make_unique<Watched>(Watched{this, widget, menuItem, 0, false});
    Watched* watch = entry.get();
    const auto changed = [watch](GtkWidget* instance) {
        RunWindowHold_cls* hold = watch->hold;
        if (!hold->holding || !platform::gtk::GetOwnSensitive(instance)) return;
        // A menu item is made insensitive for GTK at once: a submenu that
        // enables its items as it opens selects the first one before the
        // loop turns again. wx is told, and the item noted for the release,
        // from the call below, as for a window.
        if (watch->menuItem) platform::gtk::SetOwnSensitive(instance, false);
        if (hold->holdAgainSource == 0)
            hold->holdAgainSource = platform::gtk::CallBeforeInput([hold] { hold->HoldAgain(); });
    };
    // A widget destroyed meanwhile drops its handler; its address may come
    // again with another widget.
    const auto dropped = [watch] {
        watch->gone = true;
        watch->hold->watchedWidgets.erase(watch->widget);
    };
    entry->handler = platform::gtk::OnOwnSensitiveChange(widget, changed, dropped);
    if (entry->handler != 0)
        watched.push_back(std::move(entry));
    else
        watchedWidgets.erase(widget);
}

void RunWindowHold_cls::StopWatching()
{
    for (const std::unique_ptr<Watched>& entry : watched)
        if (!entry->gone) platform::gtk::Disconnect(entry->widget, entry->handler);
    watched.clear();
    watchedWidgets.clear();
    platform::gtk::RemoveCall(holdAgainSource);
    holdAgainSource = 0;
}

void RunWindowHold_cls::HoldAgain()
{
    holdAgainSource = 0;
    if (holding && frame) Hold(*frame, Kept(), firstView.get());
}

void RunWindowHold_cls::Hold(wxFrame& frameIn, const Kept& keptIn, wxWindow* firstViewIn)
{
    if (!holding) {
        holding = true;
        frame = &frameIn;
        firstView = firstViewIn;
        for (wxWindow* window : keptIn.windows) keptWindows.emplace_back(window);
        for (wxWindow* control : keptIn.controls) keptControls.emplace_back(control);
        keptCommands = keptIn.commands;
        // Taken before any child is disabled: a disabled window gives the
        // keyboard up, and would leave nothing to give it back to.
        wxWindow* had = wxWindow::FindFocus();
        if (had && wxGetTopLevelParent(had) == &frameIn) focus = had;
        keyHolder = new wxWindow(&frameIn, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), wxWANTS_CHARS | wxBORDER_NONE);
    }
    if (!frame) return;

    HoldAllBut(frame.get());
    if (wxMenuBar* menuBar = frame->GetMenuBar())
        for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) HoldMenuItems(menuBar->GetMenu(i));

    // Every call: a window shown since, or enabled since by other code (a
    // modal box gives back what it disabled), is held now. Hidden windows
    // are held once they are shown; modal boxes are the run's questions or
    // the answers to refused keys.
    for (wxWindow* top : wxTopLevelWindows) {
        if (top == frame.get() || top->IsBeingDeleted() || Contains(keptWindows, top) || !top->IsShown() ||
            IsModalBox(top))
            continue;
        if (HoldsKeptControl(top))
            HoldAllBut(top);
        else
            Disable(top);
    }
    // Given inside the frame only: while another window is active, these
    // are the keys the frame gets once it is active again.
    if (keyHolder && !HoldsWindowKeys(keyHolder.get())) GiveWindowKeys(keyHolder.get());
}

void RunWindowHold_cls::Release()
{
    if (!holding) return;
    holding = false;
    StopWatching();
    for (wxWeakRef<wxWindow>& window : disabled)
        if (window) window->Enable(true);
    // The menu bar lives as long as the frame, and no run changes a menu.
    if (frame)
        for (wxMenuItem* item : items) item->Enable(true);
    if (keyHolder) {
        // The frame's keys go back where they were; when that window is gone
        // or cannot take them (a panel none of whose controls can), to the
        // main window's first view: the holder goes now, and a frame whose
        // focus went with it hears no key until the user clicks into it.
        // While another window is active, these are the keys the frame gets
        // once it is active again. Keys the frame gave elsewhere meanwhile
        // stay there.
        if (frame && (HoldsWindowKeys(keyHolder.get()) || !HasWindowKeys(frame.get()))) {
            wxWindow* back = focus.get();
            const bool returned = back && back->IsEnabled() && back->IsShownOnScreen() && GiveWindowKeys(back);
            if (!returned && firstView && firstView->IsShownOnScreen()) GiveWindowKeys(firstView.get());
        }
        keyHolder->Destroy();
    }
    frame = nullptr;
    firstView = nullptr;
    keptWindows.clear();
    keptControls.clear();
    keptCommands.clear();
    disabled.clear();
    items.clear();
    focus = nullptr;
    keyHolder = nullptr;
}

void RunWindowHold_cls::Disable(wxWindow* window)
{
    // Watched even when insensitive already: other code may enable it.
    Watch(window->GetHandle(), false);
    if (!window->IsThisEnabled()) return;
    window->Enable(false);
    if (!Contains(disabled, window)) disabled.emplace_back(window);
}

void RunWindowHold_cls::HoldAllBut(wxWindow* window)
{
    wxStatusBar* statusBar = window == frame.get() ? frame->GetStatusBar() : nullptr;
    wxMenuBar* menuBar = window == frame.get() ? frame->GetMenuBar() : nullptr;
    for (wxWindow* child : window->GetChildren()) {
        // The status line tells why; the menus are held item by item.
        if (child->IsTopLevel() || child == statusBar || child == menuBar || child == keyHolder.get()) continue;
        if (Contains(keptControls, child)) continue;
        if (HoldsKeptControl(child))
            HoldAllBut(child);
        else
            Disable(child);
    }
}

bool RunWindowHold_cls::HoldsKeptControl(wxWindow* window) const
{
    for (const wxWeakRef<wxWindow>& control : keptControls)
        for (wxWindow* up = control.get(); up; up = up->IsTopLevel() ? nullptr : up->GetParent())
            if (up == window) return true;
    return false;
}

void RunWindowHold_cls::HoldMenuItems(wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            HoldMenuItems(item->GetSubMenu());
            continue;
        }
        if (item->IsSeparator() ||
            std::find(keptCommands.begin(), keptCommands.end(), item->GetId()) != keptCommands.end())
            continue;
        Watch(item->GetMenuItem(), true);
        if (!item->IsEnabled()) continue;
        item->Enable(false);
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
}
