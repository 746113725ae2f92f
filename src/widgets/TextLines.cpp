/*
 * Takes a text apart from the front, one line per call, until nothing remains.
 */
#include "widgets/TextLines.h"

wxString TextLines_cls::PopLine()
{
    const size_t feed = remaining_.find(wxS('\n'));
    wxString line;
    if (feed == wxString::npos) {
        // Hands over the last line and leaves remaining_ empty in one step.
        line.swap(remaining_);
    } else {
        line = remaining_.substr(0, feed);
        remaining_.erase(0, feed + 1);
    }
    return line;
}
