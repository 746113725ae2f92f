#include "core/RefusedLines.h"

namespace {

thread_local uint64_t linesTaken = 0;
thread_local RefusedLineCount* openCount = nullptr;

} // namespace

void NoteLineTaken() { ++linesTaken; }

RefusedLineWatch::RefusedLineWatch() : start(linesTaken) {}

bool RefusedLineWatch::Taken() const { return linesTaken != start; }

void RefusedLineWatch::CountIfRefused(const wxString& line) const
{
    if (Taken()) return;
    for (const wxUniChar c : line)
        if (c != wxT(' ') && c != wxT('\t') && c != wxT('\r')) {
            CountRefusedLines();
            return;
        }
}

RefusedLineCount::RefusedLineCount() : outer(openCount) { openCount = this; }

RefusedLineCount::~RefusedLineCount()
{
    openCount = outer;
    if (outer) outer->lines += lines;
}

bool CountRefusedLines(int lines)
{
    if (!openCount) return false;
    openCount->lines += lines;
    return true;
}

bool IsCountingRefusedLines() { return openCount != nullptr; }
