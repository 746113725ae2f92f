#pragma once
// What the five views share: the process-wide state of the views and the
// OpenGL objects that the first view to paint builds for all.
//
// State: the data-set controller (stored by InitCanvasShared), the active
// view (target of the view commands), the last navigated view, the global
// anchor record (the orbit pivot of the free views, saved as "--AnchorPos")
// and the manipulator's edit state.
//
// Shared OpenGL objects: the shader manager, the mask and fish-eye grid
// textures, the lens-distortion mesh, the display lists of the set-up
// (sphere, four cones, box faces and outlines) and the manipulator icons.
// They have one owner: every view that has run its set-up counts as a user,
// and when the last user goes it frees them with the context current on its
// own window; a view that sets up afterwards builds them again. So no view
// ever draws with objects that another view already freed.
//
// "--AnchorPos": the section head and the anchor's "Position=" line.
// GUI thread only.
#include <istream>
#include <memory>

#include <GL/gl.h>
#include <wx/string.h>

#include "core/CameraRecord.h"

class DF3SeqCtrl_cls;
class FilterParamList_cls;
class GLTexture_cls;
class MainGLCanvas_cls;
class QuadMesh_cls;
class ShaderManager_cls;

// The one manipulator edit state: the manipulator's mode (0 translate, 1
// scale, 2 rotate), its axis lock (0, 1, 2 one axis, 3 the fourth ring, 4
// none), where the edited parameter stands now and stood before the drag,
// and the scale factors and rotation angles (degrees) of the drag so far,
// (1, 1, 1) and 0 between drags.
struct GizmoEditState {
    static constexpr int kTranslate = 0;
    static constexpr int kScale = 1;
    static constexpr int kRotate = 2;
    static constexpr int kNoAxisLock = 4;
    int mode = kTranslate;
    int axisLock = kNoAxisLock;
    double position[3] = {0.0, 0.0, 0.0};
    double previous[3] = {0.0, 0.0, 0.0};
    double scale[3] = {1.0, 1.0, 1.0};
    double angles[4] = {0.0, 0.0, 0.0, 0.0};

    // Back to the state between drags: previous = position, no scale, no turn.
    void EndDrag();
};

class ViewSharedGL {
public:
    ViewSharedGL();
    ~ViewSharedGL();
    bool IsBuilt() const { return built; }
    // The shared part of the set-up, with a context current: GLUT, the blend
    // entry points, the version flag, the lists, the textures, the icons and
    // the shader manager.
    void Build(int majorVersion, int minorVersion);
    // Frees everything Build made; with the context current.
    void Release();
    // A view that has set up; the last one to go releases the objects.
    void AddUser() { ++users; }
    // True when the caller was the last user.
    bool RemoveUser() { return users > 0 && --users == 0; }
    int GetUserCount() const { return users; }

    std::unique_ptr<GLTexture_cls> maskTexture;
    std::unique_ptr<GLTexture_cls> fishEyeGridTexture;
    ShaderManager_cls* shaderManager = nullptr;
    // Pixel-buffer objects need OpenGL 1.5.
    bool versionFlag = false;
    GLuint sphereList = 0;
    // Closed cylinder, open tube, cone with base, coarse cone.
    GLuint coneLists[4] = {0, 0, 0, 0};
    GLuint boxFaceLists[4] = {0, 0, 0, 0};
    GLuint boxOutlineLists[5] = {0, 0, 0, 0, 0};

private:
    bool built = false;
    int users = 0;
};

struct ViewProcessState {
    DF3SeqCtrl_cls* dataController = nullptr;
    FilterParamList_cls* filterList = nullptr;
    std::unique_ptr<QuadMesh_cls> lensMesh;
    MainGLCanvas_cls* activeView = nullptr;
    MainGLCanvas_cls* lastNavigatedView = nullptr;
    // A navigation step moved something the other views show too.
    bool repaintLinked = false;
    // The left button went down on a manipulator icon.
    bool iconPressed = false;
    // The last inertial step stood still; a second one stops the inertia.
    bool inertiaPaused = false;
    CameraRecord_cls anchor;
    // The camera dialog's "Line Width": one value for all views, for this
    // session.
    float lineWidth = 1.0f;
    GizmoEditState gizmo;
    ViewSharedGL gl;
};

ViewProcessState& GetViewState();
// The line width the views draw with: the setting held to 0.5..32 pixels
// (OpenGL refuses widths of 0 and below), 1 when it is not a number.
float ViewLineWidth();

// Stores the controller and filter list, and loads the lens-distortion mesh
// from "Resource/distortion.obj".
void InitCanvasShared(DF3SeqCtrl_cls* dataController, FilterParamList_cls* filterList);
bool HasBlendEquation();
// The manipulator's positions follow the parameter attached to it.
void InstallManipulatorHook();

// The picture laid over fish-eye images: nine circles and 25 spokes, white
// on nothing, drawn on a 1024 x 1024 surface and uploaded to the texture.
void DrawFishEyeGridTexture(GLTexture_cls& texture);

wxString WriteAnchorPos();
void ReadAnchorPos(std::istream& stream, const wxString& line);
