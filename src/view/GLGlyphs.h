#pragma once
// The small glyphs of the views: camera and anchor markers, and the shared
// primitive lists that lights, the stereo focus sign and key markers call.
//
// The lists are built on first use in the current context (all views share
// view 0's context) and never rebuilt or deleted. The primitive lists are
// indexed 0-5: 0, 1 and 2 are empty, 3 is a cross of three axis lines from
// -0.5 to 0.5, 4 a wire cube of side 1 about the origin, 5 a ring glyph (a
// dashed unit circle in the xy plane round a solid one of radius 0.7).
//
// A camera glyph stands at the origin of the current modelview and looks
// along -z with y up, as a record's frame does after GLMultRecordFrame:
//  - type 0, perspective camera: a small cube, the square of the view's
//    opening at distance cos(angle / 2) with the four rays to its corners,
//    and a roof on the square's top edge;
//  - type 1, fish-eye camera: the cube, the circle of the opening and two
//    arcs across it; below 90 degrees the four rays to the circle, from 90
//    on one ray along the view only;
//  - type 2, anchor: the axis cross.
// Size scales the glyph uniformly. Angles are degrees (pi as 3.14159).
// GUI thread, with a context current.

void EnsureGlyphLists();
void EnsurePrimitiveLists();

void DrawCameraGlyph(int type, double size, double openingAngle);

// Builds the lists when needed and calls list `index`; other indexes draw nothing.
void CallPrimitiveList(int index);

// Three lines through the origin along x, y and z, from -half to half.
void DrawAxisLines(double half);

// Makes parameters draw their key markers through the primitive lists
// (DrawViewPrimitive); the view's GL set-up calls it.
void InstallPrimitiveListCaller();
