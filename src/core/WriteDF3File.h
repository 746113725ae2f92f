#pragma once
// Stores a frame as a new 8-bit DF3 file, optionally mirrored.
//
// The sizes are the frame's effective sizes, doubled on each mirrored axis;
// the voxels come from the filtered block when the slot is shown through its
// filters (rebuilt first when stale), else from the volume block. Mirroring
// an axis puts the data into the upper half and its reflection into the
// lower half, so the file reads the same forwards and backwards along it:
// a 2x1x1 frame (a, b) mirrored in x becomes (b, a, a, b).
//
// The file is created exclusively: an existing file is never overwritten
// ("overwrite forbidden"), with no gap between a check and the open. A size
// above 65535 after doubling cannot be stored and is refused before anything
// is created. Any error after the file was created is reported and the
// partial file is removed. All messages carry the caption "Write Error".
//
// With replaceExisting (the user confirmed overwriting the file) the file is
// written beside the target and renamed over it only when every byte was
// written, so a failed export keeps the old file.
#include <cstdint>

#include <wx/string.h>

class DF3Frame_cls;

bool WriteDF3File(DF3Frame_cls& frame, const wxString& name, const uint8_t mirror[3], bool replaceExisting = false);
