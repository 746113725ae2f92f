#pragma once
// Reading a stack of numbered slice images as one volume (one image per z
// slice, one colour channel). The frame owns this job beside its DF3 job and
// calls it for frames whose file is an image.
#include <cstdint>

#include "core/ResumableProgress.h"

class wxWindow;

class ReadBodyImgSeq_cls : public FrameJob_cls {
public:
    // Width, height and image count into the frame's source sizes.
    bool ReadHeader(wxWindow* parent);
    // One resumable step of reading slices into the frame's volume.
    bool ReadBody(bool blocking, wxWindow* parent);

    int32_t channel = 0; // 0 red, 1 green, 2 blue
};
