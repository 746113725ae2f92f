#pragma once
// Clips what is drawn to a range of eye-space depth (core/EyeDepthSlab.h)
// with the user clip planes 6 and 7: the entries keep 0 to 5 for their own
// cuts (clip ranges, relief, the section's plane) and switch those off when
// they end, so the range holds through them. The planes are set in eye
// coordinates, whatever the modelview, and hold for the fixed pipeline and
// for the programs that hand the eye position on (gl_ClipVertex). An open end
// sets no plane; a whole range none at all. The previous enables come back
// when the clip ends.
#include "core/EyeDepthSlab.h"

class DepthSlabClip {
public:
    explicit DepthSlabClip(const EyeDepthSlab& slab);
    ~DepthSlabClip();
    DepthSlabClip(const DepthSlabClip&) = delete;
    DepthSlabClip& operator=(const DepthSlabClip&) = delete;

    // Whether the driver has the two planes beyond the entries' six.
    static bool Available();

private:
    bool was[2] = {false, false};
};
