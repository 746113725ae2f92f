// A textured object drawn for real under Xvfb: a grid of vertices, one at
// each pixel centre, whose texture coordinates are the material's pattern
// values, drawn through the colour texture of custom map 0. The pixels read
// back show the patterns in the map's colours; the texels, the OpenGL
// material and the rebuilds of the texture are read back too, and a pattern
// chosen in the texture dialog shows on the next draw.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "core/PatternNoise.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyCtrl.h"
#include "filters/TexPropertyGUI.h"
#include "filters/TextureMapping.h"
#include "MaterialScene.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/GLTestWindow.h"
#include "support/PovRayCheck.h"
#include "widgets/InputFormDriver.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetFixture.h"

namespace {

using TM = TextureMapping_cls;
using Texels = std::vector<std::array<int, 4>>;

// W x H vertices at the pixel centres of a W x H window that shows -1..1
// in x and y; each carries the pattern value of its point as its texture
// coordinate, recomputed when the mapping changed.
class PatternGrid : public TextureMapping_cls {
public:
    // The cast comes before the product so that it is computed in size_t. The values stay 0 until
    // the first UpdateMapping fills them.
    PatternGrid(int width, int height) : width(width), height(height), values(size_t(width) * height, 0.0f) {}

    // Answers false, and keeps the old values, when SetMappingParamsOf finds nothing new.
    // Otherwise it recomputes the whole grid and counts the run in `recomputed`, which the tests
    // use to see which edits reach the mapping.
    bool UpdateMapping(FilterWithTextureData_cls* material, const double offset[3], const double scale[3]) override
    {
        if (!SetMappingParamsOf(*material, time, offset, scale)) return false;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                // All points lie in the plane z = 0, so a pattern is seen as its cut through that
                // plane.
                const float object[3] = {X(i), Y(j), 0.0f};
                float pattern[3];
                ToPatternSpace(object, pattern);
                // Row by row from the bottom, as Y(0) is the lowest row. Value() and the pixel
                // lookups in the tests use the same order.
                values[size_t(j) * width + i] = GetPatternValue(pattern);
            }
        // Comes after the loop, when the values already belong to the new parameters.
        CommitMappingParams(material);
        ++recomputed;
        return true;
    }
    bool UsesTexCoords() override { return true; }

    // Sets a fixed view, clears to black and draws the grid as quads. SetupGLTexture has to run
    // before glBegin: it is what leads to UpdateMapping, which fills the values sent as texture
    // coordinates, and OpenGL accepts no such state changes between glBegin and glEnd.
    void Draw(FilterWithTextureData_cls& material, bool shade = false)
    {
        const double offset[3] = {0.0, 0.0, 0.0};
        const double scale[3] = {1.0, 1.0, 1.0};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The three flags are lighting, enabled and shade. The grid is drawn unlit, so a pixel
        // shows the texture's colour without any light in it.
        SetupGLTexture(&material, offset, scale, false, true, shade);
        glBegin(GL_QUADS);
        // One quad per cell between four neighbouring vertices. As the vertices sit on pixel
        // centres, an inner pixel gets the coordinate of its own vertex and not a blend. The quads
        // end at the outermost centres, so the border pixels are not reliably covered.
        for (int j = 0; j + 1 < height; ++j)
            for (int i = 0; i + 1 < width; ++i)
                for (const auto& corner : kQuadCorners) {
                    glTexCoord1f(Value(i + corner[0], j + corner[1]));
                    glVertex2f(X(i + corner[0]), Y(j + corner[1]));
                }
        glEnd();
        glFinish();
    }

    // The centre of pixel i in the -1..1 view. With width 48, X(0) = -1 + 2 * 0.5 / 48 = -0.979,
    // which the projection puts at window x = 0.5.
    float X(int i) const { return -1.0f + 2.0f * (i + 0.5f) / width; }
    float Y(int j) const { return -1.0f + 2.0f * (j + 0.5f) / height; }
    float Value(int i, int j) const { return values[size_t(j) * width + i]; }

    double time = 0.0;
    int recomputed = 0;

private:
    // The order runs around the cell; swapping the last two would make a crossed quad.
    static constexpr int kQuadCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int width;
    int height;
    std::vector<float> values;
};

// Gives each test two custom colour maps, a material that shows map 0 through a gradient along x,
// a linked alpha and a window with an OpenGL context. The maps live in a global table, so SetUp
// and TearDown both put the shared state back.
class TextureMappingGL : public vxtest::WidgetTest {
protected:
    static constexpr int kSize = 48;

    void SetUp() override
    {
        vxtest::WidgetTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before anything else is built.
        if (IsSkipped()) return;
        AnimationContext::Get().Reset();
        ColorMapTable_cls& table = GetColorMapTable();
        table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
        // The table owns the maps; this plain pointer is good until TearDown hands the table a
        // null.
        colours = table.GetCustomColours();
        colours->AddNewItem();
        colours->AddNewItem();
        SetMapKeys(0, {{0.0, 1.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 0.0}}); // red to yellow
        SetMapKeys(1, {{0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 1.0, 1.0}}); // blue to cyan
        material.ambient.value = 1.0f;
        // 1 selects custom map 0 and 2 selects map 1, while 0 means the material's single colour.
        material.colorType.value = 1;
        material.mappingType.value = 1;
        material.patternType.value = TM::kGradient;
        material.mappingAxis.value = 0;
        material.mappingScale.value = 0.5f;
        material.LinkAlphaValue(&alpha);
        window = std::make_unique<vxtest::GLTestWindow>(kSize, kSize);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // ready window.
        ASSERT_TRUE(window->IsReady());
    }
    void TearDown() override
    {
        // A test's own grids are gone by now, so their textures were released while this window
        // still gave them a context.
        window.reset();
        GetColorMapTable().SetCustomColours(nullptr);
        AnimationContext::Get().Reset();
        vxtest::WidgetTest::TearDown();
    }

    // Map `map` becomes the keys (position, r, g, b), as the colour dialog leaves it.
    void SetMapKeys(int map, std::initializer_list<std::array<double, 4>> keys)
    {
        Parameter_cls& curve = colours->GetItem(map);
        bool first = true;
        for (const auto& k : keys) {
            const double rgba[4] = {k[1], k[2], k[3], 1.0};
            if (first) {
                curve.ClearKeys(rgba);
                curve.SetTimeDependentFlag(true);
                first = false;
            } else {
                curve.InsertKey(k[0], rgba, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
            }
        }
        // Automatic tangents depend on the neighbouring keys, so they are computed once the last
        // key is in.
        curve.RecomputeAutoTangents();
        colours->UpdateGUI(false);
    }

    // Reads level 0 of a 256-texel texture as RGBA bytes. It needs a current context and leaves
    // `name` bound to the 1-D target.
    static Texels ReadTexels(uint32_t name)
    {
        std::vector<unsigned char> bytes(256 * 4, 0);
        glBindTexture(GL_TEXTURE_1D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        Texels texels(256);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 4; ++c) texels[i][c] = bytes[4 * i + c];
        return texels;
    }

    // What linear filtering with clamped edges gives at texture coordinate s.
    static std::array<double, 3> Filtered(const Texels& texels, double s)
    {
        // Texel i has its centre at (i + 0.5) / 256. For s = 0.5, u is 127.5, so texels 127 and
        // 128 count half each. For s = 0, u is -0.5 and i0 is -1; both neighbours are then held to
        // texel 0.
        const double u = std::clamp(s, 0.0, 1.0) * 256.0 - 0.5;
        // floor and not a plain cast: a cast would turn -0.5 into 0 and make the weight `a`
        // negative.
        const int i0 = static_cast<int>(std::floor(u));
        const double a = u - i0;
        const auto texel = [&texels](int i) { return texels[std::clamp(i, 0, 255)]; };
        std::array<double, 3> rgb{};
        for (int c = 0; c < 3; ++c) rgb[c] = (1 - a) * texel(i0)[c] + a * texel(i0 + 1)[c];
        return rgb;
    }

    // Every inner pixel shows the texture at the value `expected` gives for
    // its point; answers the distinct green levels seen.
    std::set<int> ExpectPattern(PatternGrid& grid, const Texels& texels, const std::string& what,
                                const std::function<double(float, float)>& expected)
    {
        const std::vector<unsigned char> rgba = window->ReadRgba(0, 0, kSize, kSize);
        std::set<int> greens;
        // Counts colour mismatches alone and ends the loops after a few, so that a wrong texture
        // does not fill the log with thousands of lines.
        int failures = 0;
        for (int j = 1; j + 1 < kSize && failures < 5; ++j)
            for (int i = 1; i + 1 < kSize && failures < 5; ++i) {
                const double value = expected(grid.X(i), grid.Y(j));
                EXPECT_NEAR(grid.Value(i, j), value, 1e-5) << what << " value at " << i << "," << j;
                const std::array<double, 3> want = Filtered(texels, value);
                const unsigned char* got = &rgba[4 * (size_t(j) * kSize + i)];
                greens.insert(got[1]);
                for (int c = 0; c < 3; ++c) {
                    // 2.5 of 255 levels leave room for rounding in the filter and in the frame
                    // buffer.
                    if (std::fabs(got[c] - want[c]) <= 2.5) continue;
                    ADD_FAILURE() << what << " pixel " << i << "," << j << " channel " << c << ": " << int(got[c])
                                  << " want " << want[c] << " (value " << value << ")";
                    ++failures;
                }
            }
        return greens;
    }

    CustomColor_cls* colours = nullptr;
    FilterWithTextureData_cls material;
    double alpha = 1.0;
    // Read by the rebuild test, where one step switches it on for the draws that follow.
    bool shade = false;
    std::unique_ptr<vxtest::GLTestWindow> window;
};

// floor rounds down, so negative input also lands in 0..1: -0.25 gives 0.75, where std::fmod would
// give -0.25.
float Frac(float v) { return v - std::floor(v); }

// Draws each listed pattern and compares it with a formula or a PatternNoise function evaluated
// here, apart from the grid's own GetPatternValue.
TEST_F(TextureMappingGL, EachPreviewablePatternShowsInTheMapsColours)
{
    PatternGrid grid(kSize, kSize);
    const float s = 0.5f; // the material's scale: q = p / 0.5
    const auto hexagonAt = [s](float x, float y) {
        const double p[3] = {x / s, 0.0, y / s}; // axis z: the x-y plane
        return PatternHexagon(p);
    };
    // The division is rounded to float, as the grid's coordinates are floats, before the noise
    // functions take it as double.
    const auto noiseAt = [s](float x, float y) {
        return std::array<double, 3>{static_cast<float>(x / s), static_cast<float>(y / s), 0.0};
    };
    const PatternTurbulenceRecord warp;
    // leastLevels guards against a flat picture. With scale 0.5 the gradient repeats every 12 of
    // the 48 pixels and so has about 12 levels, of which 10 are asked for; the checker has just
    // its two values. At z = 0 the distance from the y axis is |x|, hence the cylindrical formula.
    const struct {
        int pattern;
        int axis;
        std::function<double(float, float)> value;
        size_t leastLevels; // distinct greens on show
    } cases[] = {
        {TM::kGradient, 0, [s](float x, float) { return Frac(x / s); }, 10},
        {TM::kGradient, 1, [s](float, float y) { return Frac(y / s); }, 10},
        {TM::kChecker, 2,
         [s](float x, float y) {
             // & 1 also works for negative sums. At x = -0.3, y = 0.2 the floors are -1 and 0, the
             // sum -1 is odd and the value is 0.99.
             const int parity = static_cast<int>(std::floor(x / s) + std::floor(y / s)) & 1;
             return parity ? 0.99 : 0.01;
         },
         2},
        {TM::kRadial, 2,
         [s](float x, float y) {
             const float qx = x / s, qy = y / s;
             return Frac(std::sqrt(qx * qx + qy * qy));
         },
         40},
        {TM::kCylindrical, 1, [s](float x, float) { return Frac(std::fabs(x) / s); }, 10},
        {TM::kHexagon, 2, hexagonAt, 3},
        {TM::kBozo, 2, [&](float x, float y) { return PatternNoise(noiseAt(x, y).data(), 2); }, 20},
        {TM::kDents, 2, [&](float x, float y) { return std::pow(float(PatternNoise(noiseAt(x, y).data(), 2)), 3.0f); },
         5},
        {TM::kGranite, 2, [&](float x, float y) { return PatternGranite(noiseAt(x, y).data(), 2); }, 20},
        {TM::kAgate, 2, [&](float x, float y) { return PatternAgate(noiseAt(x, y).data(), warp, 2); }, 20},
    };
    for (const auto& c : cases) {
        material.patternType.value = static_cast<uint32_t>(c.pattern);
        material.mappingAxis.value = static_cast<uint32_t>(c.axis);
        grid.Draw(material);
        // Read after the draw, because a change of pattern rebuilds the texture.
        const Texels texels = ReadTexels(grid.GetColorTexture());
        const std::string what = "pattern " + std::to_string(c.pattern) + " axis " + std::to_string(c.axis);
        const std::set<int> greens = ExpectPattern(grid, texels, what, c.value);
        EXPECT_GE(greens.size(), c.leastLevels) << what << " shows too few levels";
    }
}

TEST_F(TextureMappingGL, TheColourTextureHoldsTheMapTheAlphaAndTheShade)
{
    PatternGrid grid(kSize, kSize);
    alpha = 0.5;
    grid.Draw(material);
    ASSERT_NE(grid.GetColorTexture(), 0u);
    const Texels plain = ReadTexels(grid.GetColorTexture());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(plain[i][0], 255) << i;
        // Texel i holds the map at i / 256, not at i / 255: the last one has green 255 * 255 / 256
        // = 254, just short of full yellow.
        EXPECT_NEAR(plain[i][1], i * 255.0 / 256.0, 2.0) << "red to yellow at " << i;
        EXPECT_EQ(plain[i][2], 0) << i;
        // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
        EXPECT_EQ(plain[i][3], 127) << "alpha 0.5 at " << i;
    }

    alpha = 1.0;
    grid.Draw(material, true);
    const Texels shaded = ReadTexels(grid.GetColorTexture());
    // Shading multiplies texel i by i / 256 and leaves alpha alone. Texel 0 becomes black but
    // stays opaque, and texel 128 gets 127.5, cut to 127.
    EXPECT_EQ(shaded[0], (std::array<int, 4>{0, 0, 0, 255})) << "shade darkens texel 0 to black";
    EXPECT_EQ(shaded[255][0], 254) << "texel 255 keeps 255/256 of its colour";
    EXPECT_EQ(shaded[128][0], 127);

    // Alpha outside 0..1 is held in the texels.
    const struct {
        double alpha;
        int held;
    } outside[] = {{1.7, 255}, {-0.3, 0}};
    for (const auto& o : outside) {
        alpha = o.alpha;
        grid.Draw(material);
        EXPECT_EQ(ReadTexels(grid.GetColorTexture())[10][3], o.held) << o.alpha;
    }
}

// The colour texture and the grid's values are refreshed apart from each other. Alpha, map keys,
// colour curve and shading touch the texture; scale and origin touch the values; a new pattern
// touches both.
TEST_F(TextureMappingGL, TheTextureIsRebuiltOnlyWhenItsInputsChange)
{
    PatternGrid grid(kSize, kSize);
    grid.Draw(material);
    ASSERT_EQ(grid.GetColorTextureBuilds(), 1);
    ASSERT_EQ(grid.recomputed, 1);
    // The steps build on each other, as nothing is undone between them, so their order matters.
    // "The alpha once more" makes no edit and checks that the rebuild before it was remembered.
    const struct {
        const char* what;
        std::function<void()> edit;
        bool rebuilds;
        bool recomputes;
    } steps[] = {
        {"nothing", [] {}, false, false},
        {"the mapping scale", [this] { material.mappingScale.value = 0.25f; }, false, true},
        {"the data time of a pattern", [&grid] { grid.time = 3.0; }, false, false},
        {"the alpha", [this] { alpha = 0.25; }, true, false},
        {"the alpha once more", [] {}, false, false},
        {"map 0's keys", [this] { SetMapKeys(0, {{0.0, 0.0, 1.0, 0.0}, {1.0, 1.0, 1.0, 1.0}}); }, true, false},
        {"the pattern", [this] { material.patternType.value = TM::kChecker; }, true, true},
        {"the colour curve", [this] { material.colorType.value = 2; }, true, false},
        {"the shading", [this] { shade = true; }, true, false},
        {"the origin", [this] { material.mappingPos.values[2] = 0.3f; }, false, true},
    };
    for (const auto& step : steps) {
        // The counts are taken anew per step, so one wrong step does not make the later ones fail
        // too.
        const int builds = grid.GetColorTextureBuilds();
        const int recomputed = grid.recomputed;
        step.edit();
        grid.Draw(material, shade);
        EXPECT_EQ(grid.GetColorTextureBuilds(), builds + (step.rebuilds ? 1 : 0)) << step.what;
        EXPECT_EQ(grid.recomputed, recomputed + (step.recomputes ? 1 : 0)) << step.what;
    }
    const Texels cyan = ReadTexels(grid.GetColorTexture());
    // Both keys of map 1 have full blue, so only the shading lowers it: 255 * 255 / 256 gives 254.
    EXPECT_EQ(cyan[255][2], 254) << "map 1 (blue to cyan), shaded";
}

TEST_F(TextureMappingGL, SetupBindsOnlyForAMapByValueOrAPreviewablePattern)
{
    PatternGrid grid(kSize, kSize);
    // By value the pattern does not matter, so brick still binds there, while by pattern brick has
    // no preview and leaves the texture off.
    const struct {
        const char* what;
        uint32_t colorType, mappingType, pattern;
        bool bound;
    } cases[] = {
        {"map by pattern", 1, 1, TM::kBozo, true}, {"map by value", 1, 0, TM::kBrick, true},
        {"mono colour", 0, 1, TM::kBozo, false},   {"brick", 1, 1, TM::kBrick, false},
        {"image", 1, 2, TM::kBozo, false},
    };
    for (const auto& c : cases) {
        // A mapped draw before leaves the 1-D texture on; each case must set it anew.
        material.colorType.value = 1;
        material.mappingType.value = 1;
        material.patternType.value = TM::kGradient;
        grid.Draw(material);
        const int recomputed = grid.recomputed;
        // Switched on beforehand, so that finding it off later proves that SetupGLTexture did it,
        // also in the cases that bind nothing.
        glEnable(GL_TEXTURE_2D);
        material.colorType.value = c.colorType;
        material.mappingType.value = c.mappingType;
        material.patternType.value = c.pattern;
        const double offset[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
        grid.SetupGLTexture(&material, offset, scale, false, true, false);
        EXPECT_EQ(grid.GetTextureData(), &material);
        EXPECT_EQ(grid.GetColorCurve(), static_cast<int>(c.colorType)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_1D) == GL_TRUE, c.bound) << c.what;
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, c.bound) << c.what << " (unlit)";
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
        if (c.bound) EXPECT_EQ(static_cast<uint32_t>(bound), grid.GetColorTexture()) << c.what;
        // Each case's mapping differs from the gradient drawn before it, so a call of
        // UpdateMapping would have raised the count. An unchanged count means the unbound cases
        // never got that far.
        EXPECT_EQ(grid.recomputed > recomputed, c.bound) << c.what;
    }
    // Disabled, it only remembers the material.
    FilterWithTextureData_cls other;
    glEnable(GL_TEXTURE_2D);
    const double offset[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    grid.SetupGLTexture(&other, offset, scale, true, false, false);
    EXPECT_EQ(grid.GetTextureData(), &other);
    // Still on: with the enabled flag false no texture state is touched, only the material is
    // taken over.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);

    // Lit, the grey material carries the material's diffuse and ambient.
    material.colorType.value = 1;
    material.mappingType.value = 1;
    material.diffuse.value = 0.6f;
    material.ambient.value = 0.3f;
    grid.SetupGLTexture(&material, offset, scale, true, true, false);
    // With lighting the colour comes from the glMaterial values, which colour material tracking
    // would overwrite with the current colour.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat ambient[4], diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(ambient[0], 0.3f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.6f);
}

// Mono colours are the material's colour times its ambient, diffuse or specular factor, and
// specular lies between fixed OpenGL limits for its exponent.
TEST_F(TextureMappingGL, TheMaterialsColoursAndShininessReachOpenGL)
{
    PatternGrid grid(kSize, kSize);
    material.colorType.value = 0;
    material.colorArray.values[0] = 1.0f;
    material.colorArray.values[1] = 0.5f;
    material.colorArray.values[2] = 0.25f;
    material.ambient.value = 0.2f;
    material.diffuse.value = 0.8f;
    material.specular.value = 0.4f;
    alpha = 0.75;
    // The pairs follow 1.27 / roughness: 0.02 gives 63.5 and 0.05 gives 25.4. 0.001 would give
    // 1270 and is held at 128, the most OpenGL accepts; 0 also ends at 128, and a negative
    // roughness at 0.
    const struct {
        float roughness;
        float shininess;
    } cases[] = {{0.02f, 63.5f}, {0.001f, 128.0f}, {0.05f, 25.4f}, {0.0f, 128.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        // OpenGL rejects a shininess outside 0..128 and keeps the old one, so a 7 read back would
        // reveal a number that was not held in range.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f); // a previous draw's
        material.roughness.value = c.roughness;
        grid.SetGLMaterial(&material, 0.5f);
        GLfloat front = -1.0f, back = -1.0f;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &front);
        glGetMaterialfv(GL_BACK, GL_SHININESS, &back);
        EXPECT_NEAR(front, c.shininess, 1e-3) << "roughness " << c.roughness;
        EXPECT_NEAR(back, c.shininess, 1e-3) << "roughness " << c.roughness;
    }
    GLfloat ambient[4], diffuse[4], specular[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    // Red is 1.0 * 0.2 and green 0.5 * 0.2 = 0.1; alpha is the linked 0.75, not scaled by the
    // factor. Below, diffuse blue is 0.25 * 0.8 and specular green 0.5 * 0.4, both 0.2.
    EXPECT_FLOAT_EQ(ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(ambient[1], 0.1f);
    EXPECT_FLOAT_EQ(ambient[3], 0.75f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.2f);
    EXPECT_FLOAT_EQ(specular[1], 0.2f);

    // With a map the colours are the map's at the value.
    material.colorType.value = 1;
    grid.SetGLMaterial(&material, 0.0f);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_NEAR(diffuse[0], 0.8f, 1e-4);
    EXPECT_NEAR(diffuse[1], 0.0f, 1e-4) << "red at 0";
    // The linked alpha is still 0.75 here, yet the result is 1, the alpha of the map's key.
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
}

TEST_F(TextureMappingGL, APatternChosenInTheTextureDialogShowsOnTheNextDraw)
{
    PatternGrid grid(kSize, kSize);
    TexPropertyCtrl_cls controller(frame);
    controller.SetTarget(&material, wxT("Grid"), nullptr);
    controller.ShowGUI(frame);
    vxtest::Flush();
    grid.Draw(material);
    const Texels texels = ReadTexels(grid.GetColorTexture());
    ExpectPattern(grid, texels, "gradient", [](float x, float) { return Frac(x / 0.5f); });

    TexPropertyGUI_cls* dialog = controller.GetDialog();
    ASSERT_NE(dialog, nullptr);
    // The pattern constant serves as the index of the choice, so the entries of that row have to
    // keep the order of the constants.
    vxtest::SelectChoice(dialog->GetUpperPanel(), dialog->GetRows().pattern, TM::kChecker);
    // Checked before drawing, to tell an edit that never reached the material from a draw that
    // missed it.
    ASSERT_EQ(material.patternType.value, static_cast<uint32_t>(TM::kChecker));
    grid.Draw(material);
    const std::set<int> greens =
        ExpectPattern(grid, ReadTexels(grid.GetColorTexture()), "checker", [](float x, float y) {
            const int parity = static_cast<int>(std::floor(x / 0.5f) + std::floor(y / 0.5f)) & 1;
            return parity ? 0.99 : 0.01;
        });
    // 0.01 and 0.99 give one green each; a third would mean blending at the edges of the squares.
    EXPECT_EQ(greens.size(), 2u);
    controller.SetTarget(nullptr, wxT("No Item is Linked"), nullptr);
}

// A texture can be deleted only while a context is current. Without one the name has to wait, and
// the next build of a colour texture clears it away.
TEST_F(TextureMappingGL, AGoneObjectsTextureIsDeletedWithTheContextCurrent)
{
    uint32_t kept = 0;
    {
        PatternGrid grid(kSize, kSize);
        grid.Draw(material);
        kept = grid.GetColorTexture();
        ASSERT_TRUE(glIsTexture(kept));
    }
    EXPECT_FALSE(glIsTexture(kept)) << "deleted at once with a context";

    auto orphan = std::make_unique<PatternGrid>(kSize, kSize);
    orphan->Draw(material);
    const uint32_t orphanName = orphan->GetColorTexture();
    // The window goes before the grid, so the grid's destructor runs without a context.
    window.reset(); // no context current any more
    orphan.reset();
    window = std::make_unique<vxtest::GLTestWindow>(kSize, kSize);
    ASSERT_TRUE(window->IsReady());
    EXPECT_TRUE(glIsTexture(orphanName)) << "kept until a context is there";
    PatternGrid next(kSize, kSize);
    next.Draw(material);
    // OpenGL may hand a freed name out again, so the old number can be a live texture once more,
    // namely the new grid's. That case is excluded.
    EXPECT_FALSE(glIsTexture(orphanName) && orphanName != next.GetColorTexture())
        << "the next build deletes it";
}

// The material's own POV-Ray text rendered by POV-Ray 3.7 and the same
// material drawn through the base, in one orthographic frame, unlit.
TEST_F(TextureMappingGL, AGradientMatchesPovRaysRenderOfTheMaterial)
{
    // Without diffuse and specular no term depends on a light; the ambient 1 from SetUp carries
    // the map's colour.
    material.diffuse.value = 0.0f;
    material.specular.value = 0.0f;
    // A pixel is 1/24 wide, which is 1/96 of the ramp at this scale, or about 2.7 of 255 levels.
    material.mappingScale.value = 4.0f; // a few levels a pixel, so a sampling offset shows little
    material.mappingPos.values[0] = 0.5f;
    const std::array<std::string, 4> maps = material.GetPovColorMaps(0, 1.0f);
    const std::string scene = vxtest::MaterialScene(material, "plane { z, 0", maps[0], maps[1], maps[2]);
    vxtest::PovRayRunOptions options;
    options.width = options.height = kSize;
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
    // Stops before any pixel is read when the render failed, and prints the scene so that it can
    // be run by hand.
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;

    PatternGrid grid(kSize, kSize);
    grid.Draw(material);
    const std::vector<unsigned char> rgba = window->ReadRgba(0, 0, kSize, kSize);
    int compared = 0;
    int worst = 0;
    for (int j = 1; j + 1 < kSize; ++j)
        for (int i = 1; i + 1 < kSize; ++i) {
            const float value = grid.Value(i, j);
            // Yellow jumps back to red here, so a tiny shift between the two pictures would swap
            // the colours. 0.03 of the ramp is about 3 pixels on either side.
            if (value < 0.03f || value > 0.97f) continue; // a wrap line
            // POV-Ray's image counts rows from the top and the grid from the bottom, hence the
            // flipped row.
            const vxtest::Rgb pov = run.Pixel(i, kSize - 1 - j);
            const unsigned char* ours = &rgba[4 * (size_t(j) * kSize + i)];
            for (int c = 0; c < 3; ++c) {
                const int difference = std::abs(pov[c] - ours[c]);
                worst = std::max(worst, difference);
                EXPECT_LE(difference, 4) << "pixel " << i << "," << j << " channel " << c << " POV-Ray " << pov[c]
                                         << " preview " << int(ours[c]) << " value " << value;
            }
            ++compared;
        }
    // Keeps the test from passing with next to nothing compared. Of 46 * 46 = 2116 inner pixels a
    // wrap line costs about 6 columns, or 276, which leaves some 1840 against the 1728 asked for.
    EXPECT_GT(compared, kSize * kSize * 3 / 4);
    // Puts the largest difference into the test report, also when the test passes.
    RecordProperty("worst_difference", worst);
    // Both show the whole ramp: red at the wrap, yellow just before it.
    EXPECT_EQ(run.Pixel(2, kSize / 2)[0], 255);
    // Red is full and blue is 0 all along this map, so the two checks hold wherever on the ramp
    // the pixel lies.
    EXPECT_EQ(run.Pixel(2, kSize / 2)[2], 0);
}

} // namespace
