#pragma once
// A queue of window events that a view sends again and again.
//
// Each entry remembers a place (a variable that holds a window pointer), the
// window that place held when the entry was queued, and the kind of event to
// send it: 0 a child-focus event, 1 a size event; entries of other kinds are
// kept and ignored. Flush posts every entry whose place still holds its
// window; an entry whose place now holds another window (or none) is stale,
// and each flush drops the last stale entry it saw. Posted entries stay
// queued, so the next flush posts them again.
//
// The view flushes after a change of view mode and after each mouse event.
// GUI thread only.
#include <cstdint>
#include <vector>

class wxWindow;

class PendEventList_cls {
public:
    static constexpr int32_t kChildFocus = 0;
    static constexpr int32_t kSize = 1;

    void Add(wxWindow** place, int32_t kind);
    void Flush();
    std::size_t Count() const { return places.size(); }

private:
    std::vector<wxWindow**> places;
    std::vector<wxWindow*> windows;
    std::vector<int32_t> kinds;
};
