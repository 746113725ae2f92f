#pragma once
// OpenGL helpers that place and draw the unit box: the data box, the drawing
// boxes and the selection frames are all the unit cube under a transform.
//
// They run on the GUI thread with a view's context current and use only
// OpenGL 1.x calls. Colours are set by the helpers where they name one; the
// blending state is the caller's, so the translucent faces need blending on.
#include <GL/gl.h>

// glTranslated(a) then glScaled(b - a): the unit cube maps onto the box
// between the corners a and b.
void GLTransformUnitBox(const double* a, const double* b);

// The twelve edges of the unit cube in the colour of the state: 0 faint white,
// 1 faint red, 2 white, 3 red, 4 yellow; any other state keeps the current
// colour. With GL_COMPILE or GL_COMPILE_AND_EXECUTE the drawing is recorded in
// a new display list whose name is answered; with any other mode it is drawn
// at once and 0 is answered.
GLuint GLBoxOutlineList(GLenum mode, int state);
// The colour of an outline state as above, set as the current colour.
void GLBoxOutlineColour(int state);

// The six faces of the unit cube, translucent, as quads; level n makes them
// more opaque (alpha 0.06 (n + 1)) and more saturated. Display list as above.
GLuint GLBoxFacesList(GLenum mode, int level);
// The same six faces on the axis-aligned box between the corners a and b,
// drawn at once, vertex for vertex as the list draws the unit cube mapped
// onto that box (a corner may lie above b on an axis: a mirrored box).
void GLBoxFaces(const double* a, const double* b, int level);

// The twelve edges of the axis-aligned box between the corners a and b, in
// the current colour.
void GLWireBox(const double* a, const double* b);
// The same edges as 24 points, two per segment, in the order GLWireBox draws
// them: the bottom square, the top square, then the four uprights.
void GLBoxEdgePoints(const double* lo, const double* hi, double points[24][3]);
