#pragma once
// 2D overlays and bitmap text over a view.
//
// An overlay puts a pixel grid with the origin at the lower left over the
// current drawing (both matrices pushed, so End gives the 3D set-up back).
// Text is drawn with GLUT's bitmap fonts at a raster position; measured from
// the top, a line of text starts 12 pixels lower so that its glyphs hang
// below the given y, and each line feed goes down by 24 pixels.
//
// freeglut ends the process when a bitmap character is drawn before glutInit,
// so DrawText initialises GLUT first; InitGlut may be called any number of
// times. GUI thread, with a context current.
#include <string_view>

// Projection and modelview pushed; the viewport covers the size; pixel units.
void Begin2DOverlay(int width, int height);
void End2DOverlay();
// The same, leaving the viewport as it is.
void BeginTextOverlay(int width, int height);
void EndTextOverlay();

// The window size that DrawText measures from.
void SetTextWindowSize(int width, int height);

// Initialises GLUT once per process, as a program named "dummy".
void InitGlut();

// font: a GLUT bitmap font such as GLUT_BITMAP_HELVETICA_12. With fromTop, y
// counts down from the top of the text window.
void DrawText(void* font, std::string_view text, int x, int y, bool fromTop);
