#pragma once
// Reading DF3 files (POV-Ray density files) into a frame's 8-bit volume.
//
// Layout, all numbers big-endian: three unsigned 16-bit sizes x, y, z, then
// the voxels with x fastest, then y, then z. The voxel width is not stored;
// it follows from the file length L: 6 + 2n means 16-bit voxels (tested
// first, so a six-byte file with a zero size is a valid, empty 16-bit file),
// 6 + n means 8-bit, anything else is refused. A 16-bit voxel keeps its high
// byte (0x1234 becomes 0x12): no scaling, no windowing.
//
// The body is read in resumable steps (see ResumableProgress.h); the step
// counts effective z slices. Unreduced bodies go in chunks of 8 slices (8-bit,
// straight into the volume) or 16 slices (16-bit). A 16-bit chunk passes
// through a small buffer that is read and converted piece by piece on the
// reading thread: the piece is still in the cache when it is converted, the
// conversion keeps up with the file read, and threads started per chunk would
// cost more than they save. With "DownSizeSRC=" factors above 1
// one whole source slice is read per effective slice and sampled at
// (i*fx, j*fy); the source slices in between are skipped. The time slice is
// tested between chunks only, so a non-blocking step reads at least one chunk.
//
// Every header and body step opens the file anew, so nothing stays open
// between steps, and opens only a regular file (a named pipe would hold the
// open). The header is taken only when the file's length fits its sizes, so
// nothing is ever allocated for voxels a file does not hold. All file
// offsets and sizes are 64-bit.
#include <cstdint>

#include "core/ResumableProgress.h"

class wxWindow;
class wxString;

class ReadBodyDF3_cls : public FrameJob_cls {
public:
    // Reads the six header bytes into the frame's source sizes. A file that
    // cannot be opened, is no regular file, is too short or whose length does
    // not fit its sizes is reported, with or without a parent window, unless
    // the caller asks quietly; its sizes are not taken.
    bool ReadHeader(wxWindow* parent, bool quiet);
    // One resumable step into the frame's allocated volume; false after a
    // message on an error. Whether the body is complete is asked of the job.
    bool ReadBody(bool blocking, wxWindow* parent);

private:
    struct Source;
    bool ReadSlices8(Source& source, bool blocking, wxWindow* parent);
    bool ReadSlices16(Source& source, bool blocking, wxWindow* parent);
    bool ReadSlicesReduced8(Source& source, bool blocking, wxWindow* parent);
    bool ReadSlicesReduced16(Source& source, bool blocking, wxWindow* parent);
};

// Whether the file can be read as a DF3 volume: it opens, holds a header, and
// its length is what the header's sizes give for 8-bit or 16-bit voxels.
// `problem` receives a short reason when it cannot.
bool DF3FileFitsItsHeader(const wxString& name, wxString& problem);

// Stores the high byte of each of `count` big-endian 16-bit voxels.
void KeepHighBytes(const uint8_t* pairs, uint8_t* target, uint64_t count);
