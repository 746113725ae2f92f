/*
 * Keeps three parallel vectors, where one index describes one entry, so they must grow and shrink
 * together. Add notes the window a place holds; Flush compares that with what the place holds now.
 */
#include "view/PendEventList.h"

#include <wx/event.h>
#include <wx/window.h>

#include "widgets/WidgetCommon.h"

// The place is read again at each flush, so the variable must outlive its entry.
void PendEventList_cls::Add(wxWindow** place, int32_t kind)
{
    places.push_back(place);
    windows.push_back(place ? *place : nullptr);
    kinds.push_back(kind);
}

void PendEventList_cls::Flush()
{
    // The size stands for "none stale". With entries 1 and 3 stale, 3 goes now and 1 at the next
    // flush.
    std::size_t stale = places.size();
    for (std::size_t i = 0; i < places.size(); ++i) {
        wxWindow* window = windows[i];
        if (!places[i] || *places[i] != window) {
            stale = i;
            continue;
        }
        if (!window) continue;
        if (kinds[i] == kChildFocus) {
            wxChildFocusEvent focus(nullptr);
            PostToWindow(window, focus);
        } else if (kinds[i] == kSize) {
            wxSizeEvent size;
            PostToWindow(window, size);
        }
    }
    if (stale == places.size()) return;
    places.erase(places.begin() + static_cast<std::ptrdiff_t>(stale));
    windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(stale));
    kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(stale));
}
