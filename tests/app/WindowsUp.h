#pragma once
// Which top-level windows the X server has put on the screen, as the map
// event GTK hands on tells.
#include <memory>
#include <set>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "support/GtkLookUp.h"

namespace apptest {

// The top-level windows whose map event GTK has handed on: the X server has
// put them on the screen and wx has taken note. wx marks a window shown again
// at its map event, even when the window was hidden before the event came: a
// box answered before then stays listed as shown, with fields no one
// refreshes, though it is gone from the screen. A user answers a box only
// once it is there.
class WindowsUp : public wxEventFilter {
public:
    WindowsUp() { wxEvtHandler::AddFilter(this); }
    // A window that outlives the walk (a tool window kept for the next case)
    // must not call into a walk that is gone.
    ~WindowsUp() override
    {
        wxEvtHandler::RemoveFilter(this);
        using Disconnect = void (*)(void*, unsigned long);
        const auto disconnect = vxtest::LookUpGtk<Disconnect>("g_signal_handler_disconnect");
        for (const std::unique_ptr<Mapped>& each : mapped_)
            if (disconnect && each->alive && each->handler) disconnect(each->widget, each->handler);
    }
    bool IsUp(wxWindow* window) const { return up_.count(window) > 0; }
    int FilterEvent(wxEvent& event) override
    {
        // Only the window's own events: a queued event of another kind may
        // name an object that is gone by the time the queue runs.
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CREATE && type != wxEVT_DESTROY && type != wxEVT_SHOW) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!window || !window->IsTopLevel()) return Event_Skip;
        if (event.GetEventType() == wxEVT_CREATE && window->GetHandle())
            ConnectMapEvent(window);
        else if (event.GetEventType() == wxEVT_DESTROY || (event.GetEventType() == wxEVT_SHOW &&
                                                           !static_cast<wxShowEvent&>(event).IsShown()))
            up_.erase(window);
        return Event_Skip;
    }

private:
    struct Mapped {
        WindowsUp* owner;
        wxWindow* window;
        wxWeakRef<wxWindow> alive;
        void* widget;
        unsigned long handler;
    };
    static int OnMapEvent(void*, void*, void* data)
    {
        auto* mapped = static_cast<Mapped*>(data);
        mapped->owner->up_.insert(mapped->window);
        return 0;
    }
    void ConnectMapEvent(wxWindow* window)
    {
        using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
        const auto connect = vxtest::LookUpGtk<Connect>("g_signal_connect_data");
        if (!connect) return;
        mapped_.push_back(std::make_unique<Mapped>(Mapped{this, window, window, window->GetHandle(), 0}));
        mapped_.back()->handler = connect(window->GetHandle(), "map-event", reinterpret_cast<void (*)()>(&OnMapEvent),
                                          mapped_.back().get(), nullptr, 1 /* after wx's own handler */);
    }
    std::set<wxWindow*> up_;
    std::vector<std::unique_ptr<Mapped>> mapped_;
};

} // namespace apptest
