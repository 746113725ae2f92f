#pragma once
// A shown frame with a panel (id 7) to put controls on, and a log of the
// events that reach the panel, the frame or any other handler watched.
// Controls are driven by handing them the events the toolkit would send
// (HandleWindowEvent); what they post is run by Flush().
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "support/EventLoop.h"
#include "support/TestEnv.h"

namespace vxtest {

struct LoggedEvent {
    wxEventType type = wxEVT_NULL;
    int id = 0;
    int keyCode = 0;
    const wxEvtHandler* receiver = nullptr;
};

class EventLog {
public:
    void Clear() { events.clear(); }
    // Records every event of these types reaching the handler; the events are
    // skipped on, so the handler's own processing is unchanged.
    void Watch(wxEvtHandler* handler, std::initializer_list<wxEventType> types)
    {
        for (const wxEventType type : types)
            handler->Bind(wxEventTypeTag<wxEvent>(type), [this, handler](wxEvent& event) {
                LoggedEvent logged{event.GetEventType(), event.GetId(), 0, handler};
                if (auto* key = dynamic_cast<wxKeyEvent*>(&event)) logged.keyCode = key->GetKeyCode();
                events.push_back(logged);
                event.Skip();
            });
    }
    std::vector<LoggedEvent> Of(wxEventType type) const
    {
        std::vector<LoggedEvent> found;
        for (const LoggedEvent& e : events)
            if (e.type == type) found.push_back(e);
        return found;
    }
    std::vector<LoggedEvent> events;
};

inline wxKeyEvent MakeKey(wxEventType type, int keyCode, wxWindow* source, bool shift = false, bool control = false)
{
    wxKeyEvent key(type);
    key.m_keyCode = keyCode;
    key.m_uniChar = keyCode;
    key.SetShiftDown(shift);
    key.SetControlDown(control);
    key.SetId(source->GetId());
    key.SetEventObject(source);
    return key;
}

inline wxFocusEvent MakeFocus(wxEventType type, wxWindow* source)
{
    wxFocusEvent focus(type, source->GetId());
    focus.SetEventObject(source);
    return focus;
}

class WidgetTest : public testing::Test {
protected:
    static constexpr int kPanelId = 7;
    static constexpr int kFrameId = 4321;

    void SetUp() override
    {
        if (!HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Away from the corner where other test programs sharing the display
        // open their windows, so real pointer input lands on ours.
        frame = new wxFrame(nullptr, kFrameId, "widget test", wxPoint(760, 560), wxSize(480, 320));
        panel = new wxPanel(frame, kPanelId);
        frame->Show();
        Flush();
    }
    void TearDown() override
    {
        if (!frame) return;
        Flush();
        delete frame;
        wxTheApp->ProcessPendingEvents();
    }

    // Watches the panel for the usual kinds of event.
    void WatchPanel()
    {
        log.Watch(panel, {wxEVT_CHAR, wxEVT_KEY_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP,
                          wxEVT_RIGHT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_BUTTON, wxEVT_MENU,
                          wxEVT_COMBOBOX, wxEVT_CHECKBOX});
    }
    std::vector<int> CharsAtPanel() const
    {
        std::vector<int> keys;
        for (const LoggedEvent& e : log.Of(wxEVT_CHAR))
            if (e.receiver == panel) keys.push_back(e.keyCode);
        return keys;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    EventLog log;
};

} // namespace vxtest
