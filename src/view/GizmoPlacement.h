#pragma once
// Where the 3D manipulator is drawn: at a record (a camera, a light, an
// object) or at every selected key of a key-framed point, and how a
// selection pass that drew it ends.
//
// The manipulator itself (its arrows, cubes and rings, the selection buffer
// and the hit rule) derives from this class and supplies the four virtual
// operations; the placements below are built on them only, so they are the
// same for every manipulator and can be checked with a recording one.
//
// Modes: 0 move (arrows along the scratch record's axes, world axes at keys),
// 1 scale (the manipulator is not drawn here), 2 rotate (rings in the
// record's frame; a three-ring manipulator turns the frame so that its first
// ring turns about the record's up). Angles are four degrees, passed on to
// the rotation rings. GUI thread, with a context current.
class CameraRecord_cls;
class Parameter_cls;

// The pick of a selection pass: the first and second names of the last hit
// record that named an item, (0, 0) when none did.
struct GizmoPickResult {
    int kind = 0;
    int index = 0;
};

class GizmoPlacement {
public:
    virtual ~GizmoPlacement() = default;

    // The lengths of the three axes.
    virtual void SetScale(double x, double y, double z) = 0;
    // 1 to 4, fixed when the manipulator is made.
    virtual int GetRingCount() const = 0;
    // The manipulator at the position, scaled by 0.05 x size (and per axis by
    // axisScale when given), oriented by the record's frame, under the
    // selection name; style 0 arrows, 1 cubes, 2 rotation rings.
    virtual void Draw(const double* position, double size, int name, const double* axisScale,
                      const CameraRecord_cls& record, int style, const double* angles) = 0;
    // Leaves selection mode and applies the hit rule.
    virtual GizmoPickResult EndPickHits() = 0;

    // Moves the record by the offset (the caller's record changes), aims it at
    // the target when one is given, draws the manipulator there, and leaves
    // the current matrix translated and oriented to the record (and turned by
    // the first angle about z for a one-ring manipulator in mode 2), so that
    // the caller draws its glyph in the record's frame.
    void DrawAtRecord(CameraRecord_cls& record, const double* offset, const double* target,
                      CameraRecord_cls& scratch, int mode, const double* angles);

    // Draws the manipulator at every selected key of the position parameter,
    // at the key's value plus the offset, with up from the up parameter at
    // the key's time ((0, 0, 1) without one), aimed at the target parameter
    // at that time (the origin without one). No current value changes. True
    // when a key was selected;
    // a parameter of fewer than three components draws nothing.
    bool DrawAtSelectedKeys(Parameter_cls& position, Parameter_cls* target, Parameter_cls* up, const double* offset,
                            int mode, const double* angles);

    // Ends a selection pass: the hits, then the projection matrix pushed by
    // the pass is popped and the modelview made current.
    GizmoPickResult EndPick();

private:
    void DrawInMode(const CameraRecord_cls& record, CameraRecord_cls& scratch, int mode, const double* angles);
};
