// The view's "--GLCanvas" section.
#include <string>

#include "core/TextCodec.h"
#include "view/MainGLCanvas.h"

namespace {


bool StartsWithPosition(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 9, "Position=") == 0;
}

enum Watched { kMode, kGeometry, kTargetSize, kGridType, kPathIndex, kWatchedCount };

} // namespace

wxString MainGLCanvas_cls::WriteConfig()
{
    // A view bound to a camera saves the camera's angle.
    persAngle.value = static_cast<float>(projection.angle);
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
            if (StartsWithPosition(next)) viewRecord.ReadText(stream);
        }
    }
    const int32_t before[kWatchedCount] = {displayMode.value, geometry.value, static_cast<int32_t>(fboSize.value),
                                           static_cast<int32_t>(gridType.value), pathIndex.value};
    if (!settings.ParseLine(line.ToStdWstring())) return;
    KeepInTables(before);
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
