/*
 * Counts open paint scopes, so closing a nested one leaves the outer paint still marked, and
 * passes control writes noted meanwhile to the installed handler, or nowhere when it is null.
 */
#include "core/PaintGuard.h"

namespace {
int paintDepth = 0;
ControlWriteInPaintHandler writeInPaintHandler = nullptr;
} // namespace

PaintScope::PaintScope() { ++paintDepth; }

PaintScope::~PaintScope() { --paintDepth; }

bool IsPainting() { return paintDepth > 0; }

ControlWriteInPaintHandler SetControlWriteInPaintHandler(ControlWriteInPaintHandler handler)
{
    const ControlWriteInPaintHandler previous = writeInPaintHandler;
    writeInPaintHandler = handler;
    return previous;
}

void NoteControlWrite(const char* control)
{
    if (paintDepth > 0 && writeInPaintHandler) writeInPaintHandler(control);
}
