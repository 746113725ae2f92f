#pragma once
// Matrices that place a glyph at a point with an orientation. All multiply
// the current matrix; GUI thread, with a context current.
class CameraRecord_cls;

// Translates to the point, then turns so that local x, y and -z follow the
// frame's side (direction x up), up and direction.
void GLTranslateAndOrient(const double* point, const double* direction, const double* up);
// The same with the record's position, direction and up.
void GLMultRecordFrame(const CameraRecord_cls& record);
// Translates by minus the record's position, then turns by the transpose of
// GLTranslateAndOrient's turn (world axes into the frame's axes). The
// manipulator uses it with a record at the origin.
void GLInverseOrient(const CameraRecord_cls& record, const double* direction, const double* up);

// Multiplies by the turn whose rows are side, up and -direction: world axes
// into the frame's axes.
void GLMultWorldToFrame(const double* side, const double* up, const double* direction);

// The column-major matrix that maps local x to the record's direction, local
// y to up x direction and local z to up, then moves to the position; the
// scene objects place themselves with it. The record's side becomes
// up x direction (the reverse of the usual side). No GL call.
void BuildAxisMatrix(CameraRecord_cls& record, double* matrix);
