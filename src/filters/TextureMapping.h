#pragma once
// The base of every textured display object: it gives the object's OpenGL
// preview the colours of its POV-Ray material (FilterWithTextureData_cls).
//
// Mapping. A mapping set is what the object's texture coordinates or vertex
// colours were computed with: the data time, the material's mapping type,
// coordinate, pattern, axis, origin, scale and turbulence, the object's offset
// and per-axis scale, and four angles (the mapping box's, or the object's
// own for an object that turns its model into the scene). SetMappingParams
// stores a pending set and answers whether it differs from the applied one;
// the object then recomputes and commits it (CommitMappingParams). A set
// mapped by pattern ignores the time; NaN never counts as a change; the first
// set after construction always does.
//
// Pattern space. ToPatternSpace scales by the per-axis scale, adds the offset,
// turns by the four angles (z by A3, y by A2, x by A1, z by A0; degrees with
// pi taken as 3.14159, as the material's POV-Ray text does) and adds the
// vector turbulence times the material's turbulence, all in single precision.
// The evaluators then take q = (p - origin) / scale (the Scaled twins also
// times the per-axis scale) and give the pattern's value in 0..1: agate, bozo,
// checker, cylindrical, dents, gradient, granite, hexagon and radial, after
// the noise of core/PatternNoise.h (generator 2). Every other pattern is 0.5.
// A scale of 0 counts as 1 (POV-Ray turns a zero scale into 1), an axis
// outside 0..2 as 2 (z), and a coordinate that is not finite gives a fraction
// of 0, so no pattern value is ever NaN.
//
// Colours. With a custom colour map (curve k >= 1 is map k - 1) the object
// draws through a 256-texel 1-D RGBA texture of that map: texel i is the map
// at i/256, its alpha the material's alpha held to 0..1, and with shading on
// its colour is darkened by i/256. It is rebuilt on the next bind after the
// map, the curve, the pattern, the alpha or the shading changed, and only
// then. The texture name is 0 while none exists; a name whose object goes
// while no GL context is current is deleted on the next build, with one.
//
// The mapping maths include no GL header; only SetupGLTexture,
// BuildColorTexture, BindColorTexture, SetGLMaterial and SetGreyMaterial call
// OpenGL, with the program's context current. GUI thread only.
#include <array>
#include <cstdint>

class FilterWithTextureData_cls;

struct TextureMappingSet {
    double time = 0.0;
    int mappingType = 0;
    int mappingCoord = 0;
    int patternType = -1;
    int axis = 2;
    float origin[3] = {9999.0f, 9999.0f, 9999.0f};
    float scale = -9999.0f;
    float turbulence = -9999.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float axisScale[3] = {1.0f, 1.0f, 1.0f};
    double angles[4] = {0.0, 0.0, 0.0, 0.0};
};

class TextureMapping_cls {
public:
    // Pattern types as the material's list numbers them.
    enum Pattern {
        kAgate = 0, kAoi = 1, kBozo = 2, kBrick = 3, kCells = 4, kChecker = 5, kCrackle = 6,
        kCylindrical = 7, kDents = 8, kGradient = 9, kGranite = 10, kHexagon = 11, kRadial = 12
    };

    TextureMapping_cls();
    virtual ~TextureMapping_cls();
    // The object owns a GL name; a copy would delete it twice.
    TextureMapping_cls(const TextureMapping_cls&) = delete;
    TextureMapping_cls& operator=(const TextureMapping_cls&) = delete;

    // Compares the material's mapping with the applied one (SetMappingParams),
    // recomputes the object's coordinates or colours when it changed and
    // commits; answers whether it recomputed.
    virtual bool UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3],
                               const double scale[3]) = 0;
    // Whether the object draws with per-vertex texture coordinates.
    virtual bool UsesTexCoords() = 0;

    bool SetMappingParams(double time, int mappingType, int patternType, int axis, int mappingCoord,
                          const float origin[3], float scale, float turbulence, const double offset[3],
                          const double axisScale[3], const double angles[4]);
    // SetMappingParams with the material's settings and the given angles, or
    // the mapping box's when there are none.
    bool SetMappingParamsOf(const FilterWithTextureData_cls& textureData, double time, const double offset[3],
                            const double axisScale[3], const double* angles = nullptr);
    void CommitMappingParams(const FilterWithTextureData_cls* textureData);

    void ToPatternSpace(const float in[3], float out[3]) const;
    // The pending pattern at a pattern-space point, plain evaluators, pending origin.
    float GetPatternValue(const float p[3]) const;
    // The pending pattern's Scaled evaluator at an untransformed point.
    float GetPatternValueScaled(const float p[3]) const;

    float EvalAgate(const float p[3], const float origin[3]) const;
    float EvalBozo(const float p[3], const float origin[3]) const;
    float EvalChecker(const float p[3], const float origin[3]) const;
    float EvalCylindrical(const float p[3], const float origin[3]) const;
    float EvalDents(const float p[3], const float origin[3]) const;
    float EvalGradient(const float p[3], const float origin[3]) const;
    float EvalGranite(const float p[3], const float origin[3]) const;
    float EvalHexagon(const float p[3], const float origin[3]) const;
    float EvalRadial(const float p[3], const float origin[3]) const;
    float EvalAgateScaled(const float p[3], const float origin[3]) const;
    float EvalBozoScaled(const float p[3], const float origin[3]) const;
    float EvalCheckerScaled(const float p[3], const float origin[3]) const;
    float EvalCylindricalScaled(const float p[3], const float origin[3]) const;
    float EvalDentsScaled(const float p[3], const float origin[3]) const;
    float EvalGradientScaled(const float p[3], const float origin[3]) const;
    float EvalGraniteScaled(const float p[3], const float origin[3]) const;
    float EvalHexagonScaled(const float p[3], const float origin[3]) const;
    float EvalRadialScaled(const float p[3], const float origin[3]) const;

    // Prepares drawing with the material: its colour texture bound and the
    // mapping brought up to date (through UpdateMapping) when it draws with a
    // custom map by value or by a previewable pattern.
    void SetupGLTexture(FilterWithTextureData_cls* textureData, const double offset[3], const double scale[3],
                        bool lit, bool enable, bool shadeByValue);
    // Ambient, diffuse and specular of the material at a value, and its
    // shininess (held to OpenGL's 0..128), on both faces.
    void SetGLMaterial(const FilterWithTextureData_cls* textureData, float value);
    void BuildColorTexture(int colorCurve, bool shade);
    // `wrapMode` is an OpenGL wrap mode (GL_CLAMP_TO_EDGE, GL_REPEAT).
    void BindColorTexture(int patternType, int colorCurve, bool lit, int wrapMode, bool shade);
    static void SetGreyMaterial(double diffuse, double ambient);
    // Blends what is drawn next as the scene's pigment lets light through:
    // its own colour weighed by the fragment's alpha, what lies behind by
    // the pigment's factor per channel (a "filtered" colour tints it). The
    // alpha is the caller's; blending stays on.
    static void BlendAsPigment(const std::array<float, 3>& behind);

    const TextureMappingSet& GetPendingMapping() const { return pending; }
    const TextureMappingSet& GetAppliedMapping() const { return applied; }
    FilterWithTextureData_cls* GetTextureData() const { return textureData; }
    int GetColorCurve() const { return colorCurve; }
    uint32_t GetColorTexture() const { return colorTexture; }
    // How often the colour texture was uploaded.
    int GetColorTextureBuilds() const { return colorTextureBuilds; }

private:
    void ToPatternQ(const float p[3], const float origin[3], bool scaled, float q[3]) const;
    float PatternScale() const;
    int PatternAxis() const;
    // 0.5 for a pattern without a preview.
    float Evaluate(int patternType, const float p[3], const float origin[3], bool scaled) const;

    int colorMapsVersion = -1;
    uint32_t colorTexture = 0;
    int builtColorCurve = -1;
    double builtAlpha = -1.0;
    bool builtShade = false;
    double appliedAlpha = -1.0;
    bool everApplied = false;
    TextureMappingSet applied;
    TextureMappingSet pending;
    double pendingCos[4] = {1.0, 1.0, 1.0, 1.0};
    double pendingSin[4] = {0.0, 0.0, 0.0, 0.0};
    FilterWithTextureData_cls* textureData = nullptr;
    int colorCurve = 0;
    int colorTextureBuilds = 0;
};
