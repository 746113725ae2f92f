// The view's "--GLCanvas" section.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/CameraRecord.h"
#include "core/TextCodec.h"
#include "view/MainGLCanvas.h"

namespace {

// A hundred million box sizes: nothing of the box shows from farther, and
// the point one unit ahead, at which the scene's camera looks, is still a
// number of its own within the largest one a scene holds (1e9), so POV-Ray
// never finds the camera looking at its own place.
constexpr double kFarthestViewPoint = 1.0e8;

// The viewpoint as a file may hold it, made one the views and POV-Ray take:
// a position held within the farthest point, and a frame whose vectors are
// no directions (a number beyond 1, which no unit vector holds, or no
// direction at all) made orthonormal along the directions they point in.
// A frame the program wrote stays as it was read.
void HoldViewRecord(CameraRecord_cls& record)
{
    for (double& p : record.position) p = std::clamp(p, -kFarthestViewPoint, kFarthestViewPoint);
    OrientFrame_cls& frame = record.frame;
    double* const vectors[3] = {frame.direction, frame.up, frame.side};
    bool beyond = false;
    for (const double* v : vectors)
        for (int i = 0; i < 3; ++i) beyond = beyond || std::abs(v[i]) > 1.0;
    const bool noDirection = frame.direction[0] == 0.0 && frame.direction[1] == 0.0 && frame.direction[2] == 0.0;
    if (!beyond && !noDirection) return;
    // Scaled down first: the squares of numbers near the largest double
    // would overflow the normalisation.
    for (double* v : vectors) {
        const double largest = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
        if (largest > 1.0)
            for (int i = 0; i < 3; ++i) v[i] /= largest;
    }
    frame.Orthonormalize();
}


bool StartsWithPosition(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 9, "Position=") == 0;
}

enum Watched { kMode, kGeometry, kTargetSize, kGridType, kPathIndex, kWatchedCount };

} // namespace

wxString MainGLCanvas_cls::WriteConfig()
{
    // A view bound to a camera saves the camera's angle. Both come from
    // the model, not from the projection the last paint set up: a save
    // right after an edit (a key that saves before the view drew again)
    // wrote the angle of before, and the 120-degree limit is the
    // drawing's, not the free view's own angle.
    if (IsCameraView())
        if (ViewCamera_cls* camera = GetCamera()) persAngle.value = static_cast<float>(camera->GetViewAngle());
    return wxString::Format(wxT("--GLCanvas%d\n"), panelIndex) + wxString::FromUTF8(viewRecord.ToText()) +
           settings.ToText();
}

void MainGLCanvas_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (IsTagLine(line, wxString::Format(wxT("--GLCanvas%d"), panelIndex))) {
        // The section is the whole view: a camera the view followed before
        // and the free view it kept while it showed an axis or a camera are
        // the earlier scene's. A view the section binds to a camera is bound
        // again once the cameras are read.
        linkedCamera = nullptr;
        savedFreeView = freshView;
        std::string next;
        std::streampos start;
        if (ReadLineMarked(stream, next, start)) {
            HandBackLine(stream, start);
            if (StartsWithPosition(next)) {
                viewRecord.ReadText(stream);
                HoldViewRecord(viewRecord);
            }
        }
    }
    const int32_t before[kWatchedCount] = {displayMode.value, geometry.value, static_cast<int32_t>(fboSize.value),
                                           static_cast<int32_t>(gridType.value), pathIndex.value};
    if (!settings.ParseLine(line.ToStdWstring())) return;
    KeepInTables(before);
    // What the camera dialog's view angle and colour buttons take: POV-Ray
    // refuses a negative angle.
    HoldInRange(persAngle.value, 1.0, 180.0, 45.0);
    for (int c = 0; c < 3; ++c) {
        HoldInRange(bgColor0.values[c], 0.0, 1.0, 0.0);
        HoldInRange(bgColor1.values[c], 0.0, 1.0, 0.5);
    }
    projection.angle = persAngle.value;
}

void MainGLCanvas_cls::KeepInTables(const int32_t* before)
{
    const int lastMode = panelIndex == kExtraViewIndex ? kModeCopyOfView0 : kLastCameraMode;
    if (displayMode.value < 0 || displayMode.value > lastMode) displayMode.value = before[kMode];
    if (geometry.value < 0 || geometry.value >= kGeometryCount) geometry.value = before[kGeometry];
    if (fboSize.value >= static_cast<uint32_t>(kTargetSizeCount)) fboSize.value = static_cast<uint32_t>(before[kTargetSize]);
    if (gridType.value >= static_cast<uint32_t>(kGridTypeCount)) gridType.value = static_cast<uint32_t>(before[kGridType]);
    if (pathIndex.value < 0 || pathIndex.value >= kCameraCount) pathIndex.value = before[kPathIndex];
}
