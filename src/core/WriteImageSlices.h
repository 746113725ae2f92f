#pragma once
// Writing a frame's z slices as numbered grey images.
//
// Slice z becomes member z of the name sequence, an X x Y image whose pixel
// (x, y) is (v, v, v) with v = voxel (x, y, z); the image format follows the
// extension. The source is the filtered block when the frame's slot is shown
// through it and the block is up to date, else the volume (the filter list is
// not run for this). Each file is created exclusively: an existing file is
// never overwritten, and the export stops there with a message, keeping the
// slices written before. A frame without a complete volume is refused.
#include "core/FileSequence.h"

class DF3Frame_cls;
class wxStatusBar;

// Shows "export z/Z" in field 0 of the status bar (when given) after every
// slice. True when every slice was written.
bool WriteImageSlices(DF3Frame_cls& frame, const FileSequence_cls& names, wxStatusBar* statusBar);
