// The stereo settings' OpenGL side: colour masks and the focus marker.
#include <GL/gl.h>

#include "core/CameraRecord.h"
#include "view/GLGlyphs.h"
#include "view/StereoGram.h"

void StereoGram_cls::SetColorMask(int pass) const
{
    // With flip, pass 0 becomes 1, so red-cyan writes green and blue first. A pass outside 0 and 1
    // stays outside (2 becomes -1) and gets the full mask.
    if (flip) pass = 1 - pass;
    if (type.value != kMono && (pass == 0 || pass == 1)) {
        if (eye.value == kRedCyan) {
            if (pass == 0)
                glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
            else
                glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
            return;
        }
        if (eye.value == kYellowBlue) {
            if (pass == 0)
                glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
            else
                glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE);
            return;
        }
    }
    ResetColorMask();
}

void StereoGram_cls::ResetColorMask() { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }

void StereoGram_cls::DrawFocusMarker(const CameraRecord_cls& record, double t, double size)
{
    if (type.value != kToeIn || eye.value == kNoParallax || !distanceOfEyes.IsVisible()) return;
    // This evaluates the eye distance at t, so the parameter's current value is that of t
    // afterwards.
    const double focus = GetFocusDistance(t);
    // Without a focus (parallel eyes) there is nothing to mark.
    if (focus == 0.0) return;
    glPushMatrix();
    // The marker stands on the record's viewing axis at the focus distance. Translating before
    // scaling keeps the position unscaled; a size of 10 shrinks only the primitive, to 0.3.
    glTranslated(record.position[0] + record.frame.direction[0] * focus,
                 record.position[1] + record.frame.direction[1] * focus,
                 record.position[2] + record.frame.direction[2] * focus);
    const double scale = 0.03 * size;
    glScaled(scale, scale, scale);
    CallPrimitiveList(3);
    glPopMatrix();
}
