#pragma once
// Control refreshes that a paint asks for, run after the paint.
//
// A paint only draws (core/PaintGuard.h). Where drawing finds that a control
// no longer shows its value (a parameter evaluated at a new time, a frame
// number moved on), it hands the refresh here: outside a paint it runs at
// once, as any other refresh; inside one it is queued and run by the event
// loop right after the paint returns. Asked again for the same key before it
// ran, it runs once, with the last work given, at the place of the first
// request. The queued work is dropped when its guard window has been
// destroyed meanwhile, so it may capture what lives as long as that window.
// GUI thread only.
#include <functional>

class wxWindow;

void RunOutsidePaint(const void* key, wxWindow* guard, std::function<void()> work);

// Whether a refresh is queued for the key.
bool IsQueuedOutsidePaint(const void* key);
