/*
 * Keeps the state and OpenGL objects that the views share in the single GetViewState instance.
 * InitCanvasShared stores the data pointers and loads the lens mesh; Build makes the lists,
 * textures and shaders once a context is current, and Release undoes it so that a later Build can
 * start afresh. The manipulator hook, the drag reset, the line width and the anchor text work on
 * that same state. The camera methods read the stereo settings instead and have no effect, or
 * return 0, without them.
 */
#include "view/ViewShared.h"

#include <algorithm>
#include <cmath>

#include <wx/dcmemory.h>
#include <wx/pen.h>

#include "core/AnimationContext.h"
#include "core/GLBox.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"
#include "platform/GLEntryPoints.h"
#include "view/GLGlyphs.h"
#include "view/GLShapes.h"
#include "view/GLText.h"
#include "view/GLTexture.h"
#include "view/OverlayIcon.h"
#include "view/PovObjectDrawLinksGL.h"
#include "view/QuadMesh.h"
#include "view/RenderTarget.h"
#include "view/ShaderManager.h"
#include "view/StereoGram.h"
#include "view/ViewHost.h"

namespace {

constexpr double kGridPi = 3.14159;
constexpr int kGridSize = 1024;


// Zeroing the caller's handle makes a repeated call harmless and keeps a freed list number from
// being drawn once OpenGL hands it out again.
void DeleteList(GLuint& list)
{
    if (list) glDeleteLists(list, 1);
    list = 0;
}

void DeleteProgram(GLuint program)
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    // The entry point is null when the driver does not offer it, so it is tested along with the
    // program name.
    if (program && gl.glDeleteProgram) gl.glDeleteProgram(program);
}

void DeleteIcon(OverlayIcon_cls& icon)
{
    if (icon.name) glDeleteTextures(1, &icon.name);
    icon.name = 0;
    icon.width = icon.height = 0;
}

} // namespace

// ---- cameras as the views see them

double ViewCamera_cls::GetStereoPitch() const
{
    const StereoGram_cls* stereo = GetStereoSettings();
    return stereo ? stereo->GetPitchAngle() : 0.0;
}

double ViewCamera_cls::GetToeInAngle() const
{
    const StereoGram_cls* stereo = GetStereoSettings();
    return stereo ? stereo->GetToeInAngle(-1) : 0.0;
}

void ViewCamera_cls::OffsetEye(CameraRecord_cls& record) const
{
    const StereoGram_cls* stereo = GetStereoSettings();
    if (!stereo || stereo->GetType() == StereoGram_cls::kMono) return;
    // Half the offset is applied per eye: an offset of 0.06 moves the position 0.03 along the side
    // vector, and a negative one moves it the other way. The view direction stays as it was.
    const double half = 0.5 * stereo->GetEyeOffset(-1);
    for (int i = 0; i < 3; ++i) record.position[i] += half * record.frame.side[i];
}

// ---- shared OpenGL objects

ViewSharedGL::ViewSharedGL() = default;
ViewSharedGL::~ViewSharedGL() = default;

void ViewSharedGL::Build(int majorVersion, int minorVersion)
{
    // Each view may call this during its own set-up; without the guard a second call would
    // overwrite the list names and leak the first set.
    if (built) return;
    InitGlut();
    InstallPrimitiveListCaller();
    platform::EnsureGLEntryPoints();
    // The major version decides first, so 2.0 passes although its minor number is below 5; 1.4
    // does not.
    versionFlag = majorVersion >= 2 || (majorVersion == 1 && minorVersion >= 5);

    sphereList = MakeGeodesicSphereList(3, GL_COMPILE);
    coneLists[0] = MakeConeList(90, 4, 1.0, false, GL_COMPILE);
    coneLists[1] = MakeConeList(90, 4, 1.0, true, GL_COMPILE);
    coneLists[2] = MakeConeList(90, 4, 0.0, false, GL_COMPILE);
    coneLists[3] = MakeConeList(12, 1, 0.0, false, GL_COMPILE);
    for (int i = 0; i < 4; ++i) boxFaceLists[i] = GLBoxFacesList(GL_COMPILE, i);
    for (int i = 0; i < 5; ++i) boxOutlineLists[i] = GLBoxOutlineList(GL_COMPILE, i);

    glEnable(GL_TEXTURE_2D);
    maskTexture = std::make_unique<GLTexture_cls>();
    fishEyeGridTexture = std::make_unique<GLTexture_cls>();
    maskTexture->LoadFromFile("Resource/DefaultMask.png", false);
    DrawFishEyeGridTexture(*fishEyeGridTexture);
    GetManipulatorIcons().LoadAll();
    glDisable(GL_TEXTURE_2D);

    const bool missing = LoadGL20Functions();
    // Owned through a plain pointer that Release deletes. It is also published globally, so both
    // pointers have to be cleared together.
    shaderManager = new ShaderManager_cls;
    SetShaderManager(shaderManager);
    shaderManager->LoadBuiltinShaders(!missing);

    ViewProcessState& state = GetViewState();
    // The mesh from InitCanvasShared is kept if it is still there; after a Release it is gone and
    // gets loaded again here.
    if (!state.lensMesh) {
        state.lensMesh = std::make_unique<QuadMesh_cls>();
        state.lensMesh->Load("Resource/distortion.obj");
    }
    InitFramebufferExt();
    InstallPovObjectDrawLinks(true);
    built = true;
}

void ViewSharedGL::Release()
{
    if (!built) return;
    InstallPovObjectDrawLinks(false);
    if (shaderManager) {
        // No program may be current when it is deleted: OpenGL would only mark it and keep it
        // alive until it is no longer in use.
        shaderManager->UseFixedFunction();
        DeleteProgram(shaderManager->Phong().program);
        DeleteProgram(shaderManager->AlphaClip().program);
        DeleteProgram(shaderManager->BaseColor().program);
        // The global pointer is cleared only if it still names this manager, so one installed by
        // someone else survives.
        if (GetShaderManager() == shaderManager) SetShaderManager(nullptr);
        delete shaderManager;
        shaderManager = nullptr;
    }
    // The textures are deleted explicitly while the context is current, before the objects holding
    // them are dropped.
    if (maskTexture) maskTexture->Delete();
    if (fishEyeGridTexture) fishEyeGridTexture->Delete();
    maskTexture.reset();
    fishEyeGridTexture.reset();
    ManipulatorIcons& icons = GetManipulatorIcons();
    DeleteIcon(icons.translation);
    DeleteIcon(icons.rotation);
    DeleteIcon(icons.scale);
    DeleteList(sphereList);
    for (GLuint& list : coneLists) DeleteList(list);
    for (GLuint& list : boxFaceLists) DeleteList(list);
    for (GLuint& list : boxOutlineLists) DeleteList(list);
    GetViewState().lensMesh.reset();
    // From here on IsBuilt answers false and Build makes everything again. The user count is not
    // touched.
    built = false;
}

void DrawFishEyeGridTexture(GLTexture_cls& texture)
{
    wxMemoryDC* dc = texture.CreateDC(kGridSize, kGridSize);
    // Without a drawing surface nothing is uploaded and the texture stays as it was.
    if (!dc) return;
    dc->SetBackground(*wxBLACK_BRUSH);
    dc->Clear();
    dc->SetPen(wxPen(*wxWHITE, 2, wxPENSTYLE_SOLID));
    const double half = kGridSize / 2.0;
    for (int k = 9; k >= 1; --k) {
        // The outermost radius stays just below 1 to remain on the surface: (1 + 0.997) * 512
        // gives pixel 1022, while a full 1 would give 1024, past the last pixel 1023.
        const double radius = k == 9 ? 0.997 : k / 9.0;
        wxPoint points[73];
        // DrawLines does not close a shape, so the 73rd point, at 360 degrees, returns to within a
        // pixel of the first.
        for (int i = 0; i <= 72; ++i) {
            const double angle = i * 5.0 * kGridPi / 180.0;
            points[i] = wxPoint(static_cast<int>((1.0 + radius * std::cos(angle)) * half),
                                static_cast<int>((1.0 + radius * std::sin(angle)) * half));
        }
        dc->DrawLines(73, points);
    }
    for (int i = 0; i <= 24; ++i) {
        const double angle = i * 15.0 * kGridPi / 180.0;
        dc->DrawLine(static_cast<int>(half), static_cast<int>(half),
                     static_cast<int>((1.0 + 0.997 * std::cos(angle)) * half),
                     static_cast<int>((1.0 + 0.997 * std::sin(angle)) * half));
    }
    texture.UploadFromDC(true);
}

// ---- process-wide state

ViewProcessState& GetViewState()
{
    // Constructed on the first call, so it is ready for callers that run during start-up, whatever
    // their order.
    static ViewProcessState state;
    return state;
}

float ViewLineWidth()
{
    const float width = GetViewState().lineWidth;
    // The finite test comes first because a NaN would pass through clamp unchanged. Infinity also
    // yields 1, not 32; a setting of 0.2 becomes 0.5.
    return std::isfinite(width) ? std::clamp(width, 0.5f, 32.0f) : 1.0f;
}

void InitCanvasShared(DF3SeqCtrl_cls* dataController, FilterParamList_cls* filterList)
{
    ViewProcessState& state = GetViewState();
    // Both pointers are only borrowed; nothing here deletes them.
    state.dataController = dataController;
    state.filterList = filterList;
    state.lensMesh = std::make_unique<QuadMesh_cls>();
    state.lensMesh->Load("Resource/distortion.obj");
}

bool HasBlendEquation() { return platform::GLEntries().glBlendEquationEXT != nullptr; }

void GizmoEditState::EndDrag()
{
    // The dragged position becomes the start of the next drag. Mode and axis lock are left alone.
    for (int i = 0; i < 3; ++i) {
        previous[i] = position[i];
        scale[i] = 1.0;
    }
    for (double& angle : angles) angle = 0.0;
}

void InstallManipulatorHook()
{
    SetManipulatorHook([](Parameter_cls* parameter) {
        GizmoEditState& gizmo = GetViewState().gizmo;
        if (parameter) {
            const double* values = parameter->GetValue();
            // A parameter with fewer than three components leaves the remaining coordinates at
            // their old values; components past the third are ignored.
            const int count = parameter->GetDimension() < 3 ? parameter->GetDimension() : 3;
            for (int i = 0; i < count; ++i) gizmo.position[i] = values[i];
        }
        // Runs for a null parameter too, so attaching or detaching always leaves no half-finished
        // move behind.
        for (int i = 0; i < 3; ++i) gizmo.previous[i] = gizmo.position[i];
    });
}

wxString WriteAnchorPos()
{
    return wxT("--AnchorPos\n") + wxString::FromUTF8(FormatPositionLine(GetViewState().anchor.position));
}

void ReadAnchorPos(std::istream& stream, const wxString& line)
{
    if (!IsTagLine(line, wxT("--AnchorPos"))) return;
    std::string next;
    std::streampos start;
    // At the end of the stream the anchor keeps its value. The start of the line is remembered so
    // that the line can be handed back unread.
    if (!ReadLineMarked(stream, next, start)) return;
    // A line that is no position belongs to the readers after this one.
    if (!ParsePositionLine(next, GetViewState().anchor.position)) HandBackLine(stream, start);
}
