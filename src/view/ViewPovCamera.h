#pragma once
// The POV-Ray texts of a view's camera: the three camera vectors, the
// "MatrixYZ2Cam" macro with the scale value, and the commented-out row mask.
//
// The scene writer asks the exported view for them; the view hands its
// record and anchor distance to these writers, which read nothing else, so
// the texts are tested without a window.
//
//  - Camera vectors: "\tlocation", "\tlook_at" and "\tsky" each directly
//    followed by a vector with twelve decimals (position, position +
//    direction, up).
//  - Matrix: a POV-Ray matrix taking local x to the direction, y to the side
//    and z to up, without translation, then "#declare SCALE=" the anchor
//    distance, so scene objects can be sized by the viewing distance.
//  - Row mask: a black frame just in front of the camera whose opening spans
//    rows a..b of an image of h rows at the view angle w (degrees), and a
//    plane behind it. The block is wrapped in "/*" .. "*/" and preceded by a
//    "//" line with its arguments: as written it changes nothing; a user who
//    removes the comment marks renders only that band.
// Numbers: "%g" in the matrix, mask arguments and short vectors; every text
// is locale-independent.
#include <string>

class CameraRecord_cls;

std::string WriteViewPovCamera(const CameraRecord_cls& record);
std::string WriteViewPovCameraMatrix(const CameraRecord_cls& record, double anchorDistance);
std::string WriteViewPovRowMask(const CameraRecord_cls& record, int firstRow, int lastRow, int imageHeight,
                                double viewAngle);
