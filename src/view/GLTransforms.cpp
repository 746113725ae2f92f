/*
 * Builds the turns that set a drawing into a frame or take world axes into one. Matrices are
 * column-major, so each line of an initialiser is one column. Nothing here normalises: direction
 * and up must be perpendicular unit vectors, or the drawing is skewed or scaled.
 */
#include "view/GLTransforms.h"

#include <GL/gl.h>

#include "core/CameraRecord.h"
#include "core/VecMath.h"

void GLTranslateAndOrient(const double* point, const double* direction, const double* up)
{
    glTranslated(point[0], point[1], point[2]);
    double side[3];
    VecCross(direction, up, side);
    // With direction (0, 0, -1) and up (0, 1, 0) the side is (1, 0, 0) and the turn is the
    // identity.
    const GLdouble turn[16] = {
        side[0],       side[1],       side[2],       0.0, //
        up[0],         up[1],         up[2],         0.0, //
        -direction[0], -direction[1], -direction[2], 0.0, //
        0.0,           0.0,           0.0,           1.0,
    };
    glMultMatrixd(turn);
}

void GLMultRecordFrame(const CameraRecord_cls& record)
{
    GLTranslateAndOrient(record.position, record.frame.direction, record.frame.up);
}

void GLInverseOrient(const CameraRecord_cls& record, const double* direction, const double* up)
{
    // Issued before the turn, so vertices are turned first and shifted after; this undoes
    // GLTranslateAndOrient fully only for a position at the origin.
    glTranslated(-record.position[0], -record.position[1], -record.position[2]);
    double side[3];
    VecCross(direction, up, side);
    GLMultWorldToFrame(side, up, direction);
}

void GLMultWorldToFrame(const double* side, const double* up, const double* direction)
{
    const GLdouble turn[16] = {
        side[0], up[0], -direction[0], 0.0, //
        side[1], up[1], -direction[1], 0.0, //
        side[2], up[2], -direction[2], 0.0, //
        0.0,     0.0,   0.0,           1.0,
    };
    glMultMatrixd(turn);
}

void BuildAxisMatrix(CameraRecord_cls& record, double* matrix)
{
    const double* direction = record.frame.direction;
    const double* up = record.frame.up;
    // Points into the record, so the cross product below overwrites its side.
    double* side = record.frame.side;
    VecCross(up, direction, side);
    const double columns[4][3] = {
        {direction[0], direction[1], direction[2]},
        {side[0], side[1], side[2]},
        {up[0], up[1], up[2]},
        {record.position[0], record.position[1], record.position[2]},
    };
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) matrix[4 * c + r] = columns[c][r];
        matrix[4 * c + 3] = c == 3 ? 1.0 : 0.0;
    }
}
