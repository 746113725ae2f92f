/*
 * Keeps one process-wide list of pending refreshes, at most one per key, and a flag that says
 * whether a drain is already posted to the application. RunOutsidePaint fills the list and posts
 * the drain; Drain takes the whole list and runs it in order. Neither uses a lock, so both rely on
 * running on one thread.
 */
#include "widgets/OutsidePaint.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/PaintGuard.h"

namespace {

struct QueuedRefresh {
    const void* key;
    wxWeakRef<wxWindow> guard;
    std::function<void()> work;
};

std::vector<QueuedRefresh>& Queue()
{
    static std::vector<QueuedRefresh> queue;
    return queue;
}

bool drainPosted = false;

void Drain()
{
    // Cleared before any work runs, so that a request made by that work posts a drain of its own.
    drainPosted = false;
    // Work run here may queue more (a paint inside a box it shows): that
    // comes on the next turn of the loop.
    std::vector<QueuedRefresh> due;
    due.swap(Queue());
    for (QueuedRefresh& refresh : due)
        if (refresh.guard) refresh.work();
}

} // namespace

void RunOutsidePaint(const void* key, wxWindow* guard, std::function<void()> work)
{
    if (!IsPainting() || !wxTheApp) {
        work();
        return;
    }
    std::vector<QueuedRefresh>& queue = Queue();
    const auto same = std::find_if(queue.begin(), queue.end(), [key](const QueuedRefresh& r) { return r.key == key; });
    if (same != queue.end()) {
        same->guard = guard;
        same->work = std::move(work);
    } else {
        queue.push_back(QueuedRefresh{key, guard, std::move(work)});
    }
    if (drainPosted) return;
    drainPosted = true;
    wxTheApp->CallAfter([] { Drain(); });
}

bool IsQueuedOutsidePaint(const void* key)
{
    const std::vector<QueuedRefresh>& queue = Queue();
    return std::any_of(queue.begin(), queue.end(), [key](const QueuedRefresh& r) { return r.key == key; });
}
