#pragma once
// One camera of the scene: a viewpoint key-framed over the scene time.
//
// A camera is five three-component parameters: the position "CamPos", its top
// (up) vector "CamTop", the anchor "AncPos" it looks at, the yaw/pitch/roll
// offsets "CamRotYPR" in degrees and the sky point "CamSky"; three settings
// (up vector from the sky point, projection geometry, vertical view angle);
// a link to the one set of stereo settings; and the camera evaluated at the
// last time asked for (record, anchor point, stereo focus).
//
// Evaluation at t: the record stands at CamPos(t) and looks at AncPos(t)
// with CamTop(t) as up, or the direction to the sky point with the sky
// option; the frame is made orthonormal, falling back to looking along -z
// with y up when the up vector is parallel to the direction or the camera
// stands on its anchor. Yaw, pitch and roll then turn the frame about its own
// up, side and direction axes; the position, anchor and focus do not turn.
// The focus point lies the stereo focus distance along the way to the anchor,
// and at the position itself when there is no way (camera on its anchor) or
// no focus (a toe-in angle of 0). Nothing that is not a finite number ever
// reaches the record or the focus.
//
// Partners: CamTop is the partner of CamPos, so a key stored on the position
// stores the top key of the same time with it, as one undo step. Each camera
// links its own pair and keeps it: copies and CopyFrom take the other
// camera's values and keys but never its links, so no key edit on one camera
// reaches another. A copy stands nowhere its source stands (the list of all
// parameters, the partner links) and may outlive it.
//
// Key edits (view and anchor keys, roll, orthogonal top keys, top keys from
// the sky point) go through the undo history; each is one step, and one that
// would change no key pushes nothing. The loops walk CamPos's keys by index
// and read CamTop's key of the same index, which exists because the two keep
// keys at the same times; an index CamTop lacks is skipped.
//
// Text form: "--CameraPath", the blocks "Parameter_CamPos", "CamTop",
// "AncPos", "CamRotYPR" and "CamSky", the lines "CameraUseSky=",
// "CameraGeometry=", "CameraVAngle=", then "--END". The reader takes the
// blocks by their names (CamSky may be missing: older files leave it at its
// default) and stops at "--END", or at "--AnchorPos", which it consumes;
// any other section tag ends the section and is left to the other readers,
// as is the end of a file cut short. A geometry outside 0..3 reads as 0 and
// a view angle that is not a number keeps the one before.
//
// No GL and no window here: the drawing lives in CameraPathGLGUI_cls.
// GUI thread only.
#include <cstdint>
#include <istream>

#include <wx/string.h>

#include "animation/MultiParameters.h"
#include "core/CameraRecord.h"
#include "core/ConfItem.h"
#include "core/Parameter.h"

// What a camera asks of the one set of stereo settings. The defaults are
// those of a plain (monoscopic) view: no eye offset, no toe-in, no pitch,
// no focus.
class CameraStereoLink_cls {
public:
    virtual ~CameraStereoLink_cls() = default;
    // "StereogramType=": 0 Monogram, 1 Off-Axis, 2 Toe-In.
    virtual int32_t GetStereoType() const { return 0; }
    // The sideways eye offset of an eye (-1: the current one).
    virtual double GetEyeOffset(int32_t eye) const { return 0.0; }
    // The toe-in angle in degrees of an eye (-1: the current one).
    virtual double GetToeInAngle(int32_t eye) const { return 0.0; }
    // Distance from the eye to the stereo focus at time t; 0 for no focus.
    virtual double GetFocusDistance(double t) const { return 0.0; }
    virtual double GetPitchAngle() const { return 0.0; }
};

// The POV-Ray scene writer copies the record of the camera of the frame it
// writes here; the drawing-box tree and the stream lines read it while they
// write their scene text. Starts at the origin looking along -z, y up.
CameraRecord_cls& SceneCameraRecord();

class CameraPath_cls : public DrawPath_cls {
public:
    enum Geometry : int32_t { Perspective = 0, Orthographic = 1, FishEye = 2, Panoramic = 3 };

    CameraPath_cls(const CameraPath_cls& source);
    CameraPath_cls& operator=(const CameraPath_cls&) = delete;

    // Keys back to one each: position (0, 0, 1.5), top (0, 1, 0), anchor and
    // turns (0, 0, 0), sky (0, 0, 100); position and top time-dependent; the
    // settings to no sky, perspective, 45 degrees.
    void SetDefaults();
    // The other camera's keys, values and settings; not its links, record or focus.
    void CopyFrom(const CameraPath_cls& other);

    // Not owned; null stands for plain (monoscopic) settings.
    void SetStereoGram(CameraStereoLink_cls* stereo) { stereoGram = stereo; }
    CameraStereoLink_cls* GetStereoGram() const { return stereoGram; }

    // Evaluates the five parameters at t (each keeps the result as its
    // current value) into the record, the anchor point and the focus.
    void EvaluateAt(double t);
    bool IsFishEye() const { return geometry.value == FishEye; }
    double GetStereoPitch() const;
    double GetToeInAngle() const;
    // Moves the record sideways for the current stereo eye (nothing for a
    // monoscopic type).
    void OffsetEye(CameraRecord_cls& record) const;

    wxString WriteConfig();
    // Reads the section when the line is its header; the further lines come
    // from the stream.
    void ReadConfig(std::istream& stream, wxString line);

    // ---- key edits, each one step of the undo history

    // Position and top keys at t from the record's position and up vector.
    void SetViewKey(double t, const CameraRecord_cls& record);
    // An anchor key at t holding the point.
    void SetAnchorKey(double t, const double* point);
    // Turns the top key of every selected position key about its view
    // direction; keys whose position is their anchor have none and stay.
    void RollSelectedKeys(double degrees);
    // Every top key loses its part along its view direction and becomes unit.
    void OrthogonalizeTopKeys();
    // With the sky option: the top key of every selected position key
    // becomes the sky point minus the position at its time (not normalised).
    void UpdateTopKeysFromSky();
    // With the sky option: the current top becomes the unit vector from the
    // current position to the current sky point; no key changes.
    void UpdateTopFromSky();

    // Where a marker of key keyIndex of one of this camera's parameters
    // stands (the key's value plus offset) and how it faces: with
    // positionOnly 0 it looks at the anchor of the key's time with the top
    // key of the same index, turned by the yaw/pitch/roll there; otherwise
    // it keeps the default frame. False for a key that does not exist.
    bool KeyPlacement(const Parameter_cls& parameter, int32_t keyIndex, const double* offset, int32_t positionOnly,
                      double* point, OrientFrame_cls& frame) const;

    double GetLastTime() const { return lastTime; }
    const CameraRecord_cls& GetRecord() const { return record; }
    const double* GetAnchorPoint() const { return anchorPoint; }
    double GetFocusDistance() const { return focusDistance; }
    const double* GetFocusPoint() const { return focusPoint; }

    Parameter_cls CamPos;
    Parameter_cls CamTop;
    Parameter_cls AncPos;
    Parameter_cls CamRotYPR;
    Parameter_cls CamSky;

    ConfItemList_cls items;
    ConfItemBOOL_cls useSky;
    ConfItemINT_cls geometry;
    ConfItemDOUBLE_cls viewAngle;

protected:
    CameraPath_cls();
    // Owners delete cameras through the concrete type.
    ~CameraPath_cls() = default;

private:
    void RegisterItems();
    void LinkOwnPartner() { Parameter_cls::LinkPartner(CamPos, CamTop); }
    // The direction from the position to the anchor at t, or false when the
    // position is on its anchor.
    bool ViewDirectionAt(double t, double* direction) const;
    const CameraStereoLink_cls& Stereo() const;

    CameraStereoLink_cls* stereoGram = nullptr;
    double lastTime = 0.0;
    CameraRecord_cls record;
    double anchorPoint[3] = {0.0, 0.0, 0.0};
    double focusDistance = 0.0;
    double focusPoint[3] = {0.0, 0.0, 0.0};
};
