#pragma once
// The OpenGL drawing kit of placed scene objects (user objects, difference
// objects): the placement applied to the current matrix, the wire outline of
// a shape kind, a solid unit box, and a selected object's outline with the
// 3D manipulator.
//
// Placement. An object's placement is an array of doubles in the layout of
// the objects' key-framed parameters: 0..2 the position, 3..5 the scale
// along the object's axes, 6..9 four angles in degrees (the first and last
// about z, the second about x, the third about y); further channels (alpha)
// are not read here. A model point is scaled, turned by angle 3 about z,
// angle 2 about y, angle 1 about x and angle 0 about z, then moved to the
// position, the order the POV-Ray text uses. Extra angles (four, added to
// 6..9) and an extra scale (three) are a manipulator drag in progress; a null
// extra angle array counts as four zeros everywhere.
//
// Shape kinds are the user object's kind numbers: 0 a grid in z = 0, 2 a
// sphere of radius 0.5, 3 a cylinder or cone along z (the shape parameter is
// the top radius factor), 4 an arrow along z (the shape parameter is the
// head's share), 5 no outline (the object draws its own), anything else the
// box [-0.5, 0.5]^3. Circular outlines take the angle k degrees as
// k * 3.14159 / 180 narrowed to float, with cosine and sine in single
// precision, so the vertices agree with the drawing of older versions.
//
// The wire drawing is green (0.5, 1, 0.5); a second pass under the drag's
// extra scale is yellow (1, 1, 0.5), so a scaling in progress shows both and
// an idle object (extra scale 1) shows yellow over green.
//
// Solids. The difference objects mask the volume in the views' stencil
// passes with closed solids: the unit box, a sphere and a cylinder or
// frustum, each wound counter-clockwise seen from outside so that culling
// front or back faces leaves the far or the near side. The frustum is the
// views' own (90 segments, 4 stacks, caps), drawn at once.
//
// The manipulator is reached through ObjectGizmo, which the views adapt
// their own to; nothing here includes a view header. The kit holds no data:
// the classes that derive from it keep the placement and hand it in.
// GUI thread only, inside a paint or pick pass with a context current.
#include "animation/MultiParameters.h"

class CameraRecord_cls;
class Parameter_cls;

// What the object drawing needs of the views' 3D manipulator.
class ObjectGizmo {
public:
    virtual ~ObjectGizmo() = default;
    // The lengths of the three axes.
    virtual void SetScale(double x, double y, double z) = 0;
    // The manipulator at the position, scaled by 0.05 x size, oriented by the
    // record's frame, under the selection name; style 0 arrows, 1 scale
    // cubes, 2 rotation rings (turned by the four angles).
    virtual void Draw(const double* position, double size, int name, const double* axisScale,
                      const CameraRecord_cls& record, int style, const double* angles) = 0;
    // The manipulator at every selected key of the placement, at the key's
    // position plus the offset; true when a key was selected. A gizmo that
    // cannot draw at keys answers false, and the object is drawn instead.
    virtual bool DrawAtSelectedKeys(Parameter_cls& placement, const double* offset, int style, const double* angles)
    {
        return false;
    }
};

class PovObjectCommon_cls : public DrawPath_cls {
public:
    static constexpr int kKindPlane = 0;
    static constexpr int kKindBox = 1;
    static constexpr int kKindSphere = 2;
    static constexpr int kKindCylinder = 3;
    static constexpr int kKindArrow = 4;
    static constexpr int kKindNoOutline = 5;

    // Multiplies the current matrix by the placement (extra angles may be null).
    static void ApplyObjectTransform(const double* placement, const double* extraAngles);
    // The same without the scale: the frame a texture mapped with the object
    // (local mapping) lies in.
    static void ApplyObjectPlacement(const double* placement, const double* extraAngles);
    // True when the current modelview matrix mirrors (its determinant is
    // negative, as under an odd number of negative scales): the triangles
    // of a solid then wind the other way round on screen.
    static bool ModelviewMirrors();
    // Front faces are those that wind counter-clockwise in the model, as
    // the solids are made, whether or not the current matrix mirrors them:
    // glFrontFace by ModelviewMirrors. The caller keeps GL_POLYGON_BIT.
    static void FaceFrontAsModelled();
    // Pushes, applies the placement, draws the kind's outline in green, then
    // under the extra scale (three values) again in yellow; pops.
    static void DrawWireShape(const double* extraScale, const double* extraAngles, const double* placement, int kind,
                              float shapeParameter);
    // The selected object: its outline (unless noOutline) and the manipulator
    // at the position moved by the offset, in the frame of axis view 2 turned
    // by the placement's angles, at twice the size, with the angles plus the
    // extra ones for the rings. The style is the manipulator's (0 move,
    // 1 scale, 2 rotate).
    static void DrawShape(ObjectGizmo& gizmo, const double* offset, double size, int selectionName,
                          const double* extraScale, const double* extraAngles, const double* placement, int kind,
                          float shapeParameter, bool noOutline, int style);
    // Six quads of the cube [-0.5, 0.5]^3, each after its normal.
    static void DrawSolidBox();
    // The unit sphere in 36 x 18 quads, normals outward.
    static void DrawSolidSphere();
    // Along z from -1 (radius 1) to 1 (radius topRadius), capped; a top
    // radius of 0 is a cone.
    static void DrawSolidFrustum(float topRadius);

    static void DrawWireOutline(int kind, float shapeParameter);
    static void DrawWireBox();
    static void DrawWireGrid();
    static void DrawWireSphere();
    // Along z from -0.5 (radius 0.5) to 0.5 (radius 0.5 x topRadius);
    // a top radius of 0 gives a cone with no top loop.
    static void DrawWireCylinder(float topRadius);
    // Along z from -0.6 to 0.6; the head is 0.6 x headShare long.
    static void DrawWireArrow(float headShare);

protected:
    PovObjectCommon_cls() = default;
    PovObjectCommon_cls(const PovObjectCommon_cls&) = default;
    PovObjectCommon_cls& operator=(const PovObjectCommon_cls&) = default;
    ~PovObjectCommon_cls() = default;
};
