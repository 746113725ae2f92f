#pragma once
// A slot filter list with a shown Volume entry of emission 1: the slot's
// frames are drawn with the base alpha and count as shown, so preparation
// answers whether a frame is complete.
#include "core/SlotServices.h"

namespace vxbench {

class VolumeShownList : public SlotFilterList_cls {
public:
    bool IsVolumeValid() override { return true; }
    double GetVolumeCoefficient(int which) override { return which == 0 ? 1.0 : 0.0; }
};

} // namespace vxbench
