#include "core/ReadBodyImgSeq.h"

// Image stacks are not readable yet: the header read fails, which leaves the
// frame unusable, so the preparation never reaches the body.
bool ReadBodyImgSeq_cls::ReadHeader(wxWindow*) { return false; }

bool ReadBodyImgSeq_cls::ReadBody(bool, wxWindow*) { return false; }
