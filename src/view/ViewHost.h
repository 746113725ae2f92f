#pragma once
// What a view asks of the program around it, through two small interfaces
// whose defaults answer neutrally, so the views run, and are tested, before
// the cameras, lights, clip boxes and the time-line window exist.
//
// ViewCamera_cls is a camera as the views see it: its geometry (0
// perspective, 1 orthographic, 2 fish-eye, 3 panoramic), its view angle, its
// record, its anchor point and the stereo settings it follows. The stereo
// forwards (pitch, toe-in of the current eye, eye offset) are answered from
// those settings; without any they change nothing.
//
// ViewHost_cls is the main window as the views see it: where their commands
// go, the camera list and the active camera, the one stereo settings object,
// the OpenGL version record, the scene's box parameters, the lights' arrays,
// the clip ranges, the time-line rows and the shared memo text.
// GUI thread only.
#include <vector>

#include <wx/string.h>

#include "view/CameraRecord.h"
#include "view/GLVersionInfo.h"

class Parameter_cls;
class StereoGram_cls;
class wxWindow;

class ViewCamera_cls {
public:
    virtual ~ViewCamera_cls() = default;
    virtual int GetGeometry() const { return 0; }
    virtual double GetViewAngle() const { return 45.0; }
    virtual const CameraRecord_cls& GetCameraRecord() const { return neutralRecord; }
    virtual const double* GetAnchorPoint() const { return neutralAnchor; }
    virtual StereoGram_cls* GetStereoSettings() const { return nullptr; }

    // The stereo pitch in degrees.
    double GetStereoPitch() const;
    // The toe-in yaw in degrees of the current eye.
    double GetToeInAngle() const;
    // Moves the record by half the current eye offset along its side vector,
    // when the stereo type is not mono.
    void OffsetEye(CameraRecord_cls& record) const;

private:
    CameraRecord_cls neutralRecord;
    double neutralAnchor[3] = {0.0, 0.0, 0.0};
};

class ViewHost_cls {
public:
    static constexpr int kMaxLights = 64;

    virtual ~ViewHost_cls() = default;
    // The window the views post their commands to (the main window).
    virtual wxWindow* GetCommandWindow() { return nullptr; }
    virtual int GetCameraCount() { return 0; }
    // Null for an index the list does not hold.
    virtual ViewCamera_cls* GetCameraAt(int index) { return nullptr; }
    virtual ViewCamera_cls* GetActiveCamera() { return nullptr; }
    virtual StereoGram_cls* GetStereo() { return nullptr; }
    virtual GLVersionInfo_cls& GetGLVersion() { return glVersion; }
    // The first set-up of a view has read the version into GetGLVersion.
    virtual void OnGLVersionQueried(const GLVersionInfo_cls& version) {}
    virtual Parameter_cls* GetBoxSize() { return nullptr; }
    virtual Parameter_cls* GetBoxRotate() { return nullptr; }
    // Four floats of position and of colour per light, one of each fade;
    // answers the light count.
    virtual int GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade)
    {
        return 0;
    }
    // Light 0 at the time, written over the point; unchanged without lights.
    virtual void GetFirstLightPosition(double* point, double time) {}
    // The lower corners (three numbers each) of the clip boxes that apply.
    virtual void GetClipCorners(std::vector<double>& lower) {}
    virtual void GetVolumeClipRange(double* minimum, double* maximum)
    {
        for (int i = 0; i < 3; ++i) minimum[i] = maximum[i] = 0.0;
    }
    // Selects the time-line row of the label alone.
    virtual void SelectTimeLineRow(const wxString& label) {}
    // The memo text all view panels share.
    virtual wxString GetMemo() { return memo; }
    virtual void SetMemo(const wxString& text) { memo = text; }

private:
    GLVersionInfo_cls glVersion;
    wxString memo = wxT("Memo");
};
