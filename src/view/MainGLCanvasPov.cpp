// A view's share of the POV-Ray scene: its camera texts, from the view's own
// record. The panel passes them on for the scene writer.
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewPovCamera.h"

std::string MainGLCanvas_cls::WritePovCamera() const { return WriteViewPovCamera(viewRecord); }

std::string MainGLCanvas_cls::WritePovCameraMatrix() const
{
    return WriteViewPovCameraMatrix(viewRecord, GetAnchorDistance());
}

std::string MainGLCanvas_cls::WritePovRowMask(int firstRow, int lastRow, int imageHeight, double viewAngle) const
{
    return WriteViewPovRowMask(viewRecord, firstRow, lastRow, imageHeight, viewAngle);
}

std::string GLCanvasCtrl_cls::WritePovCamera() const { return view ? view->WritePovCamera() : std::string(); }

std::string GLCanvasCtrl_cls::WritePovCameraMatrix() const
{
    return view ? view->WritePovCameraMatrix() : std::string();
}

std::string GLCanvasCtrl_cls::WritePovRowMask(int firstRow, int lastRow, int imageHeight, double viewAngle) const
{
    return view ? view->WritePovRowMask(firstRow, lastRow, imageHeight, viewAngle) : std::string();
}
