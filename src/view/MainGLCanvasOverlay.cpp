// What a view lays over its finished picture: the corner axes, the snapshot
// and recording hand-over, and the status texts.
#include <algorithm>
#include <string>
#include <vector>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/intl.h>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterKinds.h"
#include "widgets/OutsidePaint.h"
#include "view/DrawingBoxNode.h"
#include "view/GLText.h"
#include "view/GLTexture.h"
#include "view/MainGLCanvas.h"
#include "view/OverlayIcon.h"
#include "view/RenderTarget.h"
#include "view/TreeBoxRule.h"
#include "view/ViewShared.h"

namespace {

constexpr int kAxesTargetSize = 256;
constexpr int kAxesOverlaySize = 64;
constexpr int kAxesOverlayMargin = 8;
// A volume entry colours through a map of this mode; only RGBA textures
// show its colours.
constexpr int32_t kPseudoColourMode = 10;
constexpr int32_t kRgbaTextureType = 2;

void* Font() { return GLUT_BITMAP_HELVETICA_12; }

void Text(const std::string& text, int x, int y, bool fromTop) { DrawText(Font(), text, x, y, fromTop); }

// The back buffer as BGRA, bottom row first.
ViewImage ReadBackBuffer(int width, int height)
{
    ViewImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

void ArrowHead()
{
    glPushMatrix();
    glTranslated(0, 0, 0.8);
    glScaled(0.1, 0.1, 0.2);
    glCallList(GetViewState().gl.coneLists[2]);
    glPopMatrix();
}

} // namespace

void MainGLCanvas_cls::AddNote(const wxString& text)
{
    noteText += text + wxT("\n");
    ++noteCount;
}

void MainGLCanvas_cls::DrawCornerAxes(const CameraRecord_cls& record)
{
    // Without targets the axes would be drawn over the whole window.
    if (!RenderTargetsAvailable()) return;
    if (!axesTarget) {
        axesTarget = std::make_unique<RenderTarget_cls>(kAxesTargetSize, kAxesTargetSize);
        axesDrawn = false;
    }
    axesTarget->Create(true);
    // The picture depends on the record's frame alone (the camera stands on
    // the direction at a fixed distance); drawing it again would also cost a
    // switch of the render target, which flushes a software rasteriser.
    if (!axesDrawn || !axesFrame.IsSame(record.frame)) {
        DrawCornerAxesTarget(record);
        axesFrame = record.frame;
        axesDrawn = true;
    }
    const wxSize client = GetClientSize();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    axesTarget->Bind();
    Begin2DOverlay(client.x, client.y);
    DrawTexturedRect(kAxesOverlayMargin, kAxesOverlayMargin, kAxesOverlayMargin + kAxesOverlaySize,
                     kAxesOverlayMargin + kAxesOverlaySize);
    End2DOverlay();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

void MainGLCanvas_cls::DrawCornerAxesTarget(const CameraRecord_cls& record)
{
    axesTarget->Begin(1);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    ViewProjection_cls axesProjection(kAxesTargetSize, kAxesTargetSize, 15.0, 0.003, 500.0);
    CameraRecord_cls camera = record;
    for (int i = 0; i < 3; ++i) camera.position[i] = -6.0 * record.frame.direction[i];
    axesProjection.BeginProjection();
    axesProjection.ApplyProjection(camera);
    camera.LoadViewMatrix(GL_MODELVIEW);
    glLineWidth(5);
    glTranslated(-0.25, -0.25, -0.25);
    // Each axis: its colour, its end, and the turn that points a cone (made
    // along +z) along it.
    struct Axis {
        float colour[3];
        double end[3];
        double turn[4];
    };
    static constexpr Axis kAxes[3] = {{{1.0f, 0.1f, 0.1f}, {1, 0, 0}, {90, 0, 1, 0}},
                                      {{0.1f, 1.0f, 0.1f}, {0, 1, 0}, {-90, 1, 0, 0}},
                                      {{0.1f, 0.1f, 1.0f}, {0, 0, 1}, {0, 0, 0, 1}}};
    for (const Axis& axis : kAxes) {
        glColor3fv(axis.colour);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        glVertex3dv(axis.end);
        glEnd();
        glPushMatrix();
        glRotated(axis.turn[0], axis.turn[1], axis.turn[2], axis.turn[3]);
        ArrowHead();
        glPopMatrix();
    }
    glPopAttrib();
    EndRenderTarget(axesTarget.get());
}

void MainGLCanvas_cls::SaveFrameImages(int width, int height)
{
    // A snapshot, or a recorded frame, is of the whole picture at rest: it
    // waits for the last batch of the ensemble, and a paint for the mouse
    // (one sample, maybe fewer layers) leaves it to the paint at rest.
    if (snapshotRequest && !IsEnsembleDue() && !paintingMotion) {
        SnapshotWriter_cls& writer = host->GetSnapshotWriter();
        const bool stereo = IsStereo();
        if (recordingImages && host->FeedsImageSequence(*this)) {
            DF3SeqCtrl_cls* data = GetViewState().dataController;
            const int32_t step = data ? data->GetSceneTime().GetStepIndex() : 0;
            if (stereo) {
                for (int eye = 0; eye < 2; ++eye) {
                    eyeBuffers[eye].Draw(width, height, 0, 0);
                    writer.SaveSequenceFrame(ReadBackBuffer(width, height), step, eye + 1);
                }
            } else {
                writer.SaveSequenceFrame(ReadBackBuffer(width, height), step, 0);
            }
        } else {
            snapshotRequest = false;
            if (snapshotToClipboard) {
                writer.CopyToClipboard(ReadBackBuffer(width, height));
            } else {
                // The pictures are read while the frame is drawn; asking for
                // the file (its dialog, the question about replacing one) and
                // writing it wait until the paint is over: a paint only draws.
                std::vector<ViewImage> pictures;
                if (stereo) {
                    for (int eye = 0; eye < 2; ++eye) {
                        eyeBuffers[eye].Draw(width, height, 0, 0);
                        pictures.push_back(ReadBackBuffer(width, height));
                    }
                } else {
                    pictures.push_back(ReadBackBuffer(width, height));
                }
                SnapshotWriter_cls* target = &writer;
                RunOutsidePaint(&snapshotRequest, this, [target, stereo, pictures = std::move(pictures)] {
                    if (!target->ChooseFile(stereo)) return;
                    for (size_t eye = 0; eye < pictures.size(); ++eye)
                        target->SaveToChosenFile(pictures[eye], stereo ? static_cast<int>(eye) + 1 : 0);
                });
            }
            snapshotToClipboard = false;
        }
        // The eyes were drawn one by one to be saved: the window shows the
        // combined picture again.
        if (stereo) {
            ComposeStereo(width, height, true);
            if (showItems.flag) DrawCornerAxes(viewRecord);
        }
    }
    if (recordingImages && host->FeedsImageSequence(*this)) {
        host->DrawSequenceOutline(*this);
        BeginTextOverlay(width, height);
        glColor3f(1.0f, 0.4f, 0.4f);
        Text("@ Now Recording...", 5, height - 34, true);
        EndTextOverlay();
    }
    if (recordingIsosurfaces) {
        BeginTextOverlay(width, height);
        glColor3f(1.0f, 0.4f, 0.4f);
        Text("@ Now Recording Isosurface...", 5, height - 34, true);
        EndTextOverlay();
    }
}

void MainGLCanvas_cls::DrawStatusText(int width, int height)
{
    ViewProcessState& shared = GetViewState();
    DF3SeqCtrl_cls* data = shared.dataController;
    Begin2DOverlay(width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);

    if (showGrid.flag && gridShowTag.flag) {
        glColor3f(0.4f, 0.4f, 0.4f);
        static const char* const kTags[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
        for (int axis = 0; axis < 3; ++axis) {
            if (!tagVisible[axis]) continue;
            for (int sign = 0; sign < 2; ++sign) {
                const double* p = tagPoints[axis * 2 + sign];
                Text(kTags[axis * 2 + sign], static_cast<int>(p[0]) + 1, static_cast<int>(p[1]) + 1, false);
            }
        }
    }
    if (recordingImages && host->FeedsImageSequence(*this)) {
        End2DOverlay();
        return;
    }
    if (showOtherCam.flag) {
        glColor3f(0.6f, 0.1f, 0.1f);
        for (MainGLCanvas_cls* other : linkedViews) {
            const int n = std::clamp(other->GetPanelIndex(), 0, 4);
            Text("cam " + std::to_string(n), static_cast<int>(linkedViewPoints[n][0]) + 24,
                 static_cast<int>(linkedViewPoints[n][1]) + 4, false);
        }
    }
    if (showItems.flag) {
        glColor3f(1.0f, 1.0f, 1.0f);
        const uint64_t voxels = data ? data->GetTotalVoxelCount() : 0;
        auto megabytes = [voxels](int32_t leaves) {
            return static_cast<unsigned long>(voxels / 1024 * static_cast<uint64_t>(std::max(leaves, 0)) / 1024);
        };
        const TreeBoxRule_cls* rule = GetDrawingBoxTreeState().treeRule;
        wxString line;
        if (rule && rule->scanFile.flag && flaggedLeafCount != leafCount)
            line.Printf(wxT("Box=%d %lu MB (%d %lu MB) "), flaggedLeafCount, megabytes(flaggedLeafCount), leafCount,
                        megabytes(leafCount));
        else
            line.Printf(wxT("Box=%d %lu MB"), leafCount, megabytes(leafCount));
        line += wxString::Format(wxT(" %d x %d pixels"), width, height);
        Text(line.ToStdString(), 5, 5, true);
        if (data) {
            // A frame whose file could not be read still carries the sizes of
            // what it held before (the slot's earlier data): they are not its own.
            const DF3Frame_cls& shown = data->GetSlot(0).GetCurrentFrame();
            const wxString size = shown.IsUsable() ? wxString::Format(wxT("%u x %u x %u "), data->GetFrameDim(0, 0),
                                                                      data->GetFrameDim(1, 0), data->GetFrameDim(2, 0))
                                                   : wxString(wxT("unreadable data "));
            Text(size.ToStdString(), width - 6 * static_cast<int>(size.length()), 5, true);
        }
    }

    if (data) {
        bool pseudoColour = false;
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
            pseudoColour = pseudoColour || data->GetSlotParams(slot).GetVolumeColorMode() == kPseudoColourMode;
        if (pseudoColour && GetVolumeDrawer().GetTextureType() != kRgbaTextureType)
            AddNote(wxT("*NOTE* preview with current txture format is pseudo-color. Use RGBA-Mode"));
    }
    if (ShowsDifferenceObject())
        AddNote(wxT("*NOTE* Differential object is experimental. Display of other object breaks down."));
    if (IsEnsembleDue())
        AddNote(wxString::Format(_("Ensemble: %d of %d samples drawn"), ensembleDone, ensembleTotal));
    glColor3f(1.0f, 0.4f, 0.4f);
    if (!noteText.empty()) Text(noteText.ToStdString(), 5, height - (16 * noteCount + 32), true);
    ClearNotes();

    const bool active = shared.activeView == this;
    if (active)
        glColor3f(0.3f, 0.8f, 0.3f);
    else
        glColor3f(1.0f, 1.0f, 1.0f);
    const long viewTime = frameTimer.Time();
    frameTimer.Start();
    const wxString status =
        wxString::Format(wxT("View %d: %ld ms : %ld ms"), panelIndex, viewTime, host->GetLoadStopwatchTime());
    Text(status.ToStdString(), 5, height - 17, true);

    if (active) {
        ManipulatorIcons& icons = GetManipulatorIcons();
        std::string names;
        if (icons.translation.hovered) names += "Translate(G)";
        if (icons.scale.hovered) names += "Scaling(S)";
        if (icons.rotation.hovered) names += "Rotation(R)";
        if (!names.empty()) {
            glColor3f(0.3f, 0.8f, 0.3f);
            Text(names, width - 160, height - 17, true);
        }
    }
    glEnable(GL_DEPTH_TEST);
    End2DOverlay();
}
